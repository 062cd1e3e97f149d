/*
 * Builds the program's icon from four bundled PNG sizes, 16 to 256 pixels, after registering the
 * resource images.
 */
#include "ui/ApplicationIcon.h"

#include <QSize>
#include <QString>

#include "ui/controls/ResourceBitmap.h"

namespace zanbo {

QIcon ApplicationIcon() {
  RegisterResourceImages();
  QIcon icon;
  for (int size : {16, 32, 48, 256})
    icon.addFile(QStringLiteral(":/res/app_icon_128_%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace zanbo
