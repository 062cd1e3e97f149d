/*
 * Maps the windows' numeric bitmap ids to paths inside the compiled Qt resource bundle, and makes
 * sure the bundle is registered before any lookup.
 */
#include "ui/controls/ResourceBitmap.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace zanbo {

void RegisterResourceImages() {
  // A function-local static is initialised once and thread-safely, so InitResources runs at most
  // once however often this is called.
  static const bool registered = (InitResources(), true);
  Q_UNUSED(registered);
}

QString ResourceBitmapPath(int id) {
  RegisterResourceImages();
  switch (id) {
    case 105:
      return QStringLiteral(":/res/settings_picture_105.bmp");
    case 107:
      return QStringLiteral(":/res/kind_mask_107.bmp");
    case 115:
      return QStringLiteral(":/res/float_icon_115.bmp");
    case 133:
      return QStringLiteral(":/res/toolbar_133.bmp");
    case 134:
      return QStringLiteral(":/res/toolbar_hot_134.bmp");
    case 135:
      return QStringLiteral(":/res/close_cross_135.bmp");
    case 137:
      return QStringLiteral(":/res/kind_select_all_137.bmp");
    case 138:
      return QStringLiteral(":/res/kind_select_none_138.bmp");
    case 139:
      return QStringLiteral(":/res/kind_page_139.bmp");
    case 140:
      return QStringLiteral(":/res/kind_text_140.bmp");
    case 141:
      return QStringLiteral(":/res/kind_picture_141.bmp");
    case 142:
      return QStringLiteral(":/res/kind_music_142.bmp");
    case 143:
      return QStringLiteral(":/res/kind_flash_143.bmp");
    case 144:
      return QStringLiteral(":/res/kind_video_144.bmp");
    case 146:
      return QStringLiteral(":/res/browser_toolbar_146.bmp");
    case 147:
      return QStringLiteral(":/res/float_icon_mask_147.bmp");
    // Unlisted ids, 0 among them, give an empty string, which callers take as "no such image".
    default:
      return {};
  }
}

}  // namespace zanbo
