/*
 * Cuts bitmap strips into equal-width pixmaps, makes one key colour transparent, and attaches the
 * results to toolbar actions as icons. SetImageLists loads the normal, hot and disabled strips by
 * resource id and then reapplies icons to every recorded button. AddButton records each action
 * with its image index, ties its trigger to CommandIssued, and applies the current images and
 * size. Buttons added before the lists or sizes exist get them later, because SetImageLists and
 * SetSizes both walk m_buttons.
 */
#include "ui/controls/CSkinToolBar.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QToolButton>
#include <QtEndian>

#include "ui/controls/ResourceBitmap.h"

namespace zanbo {
namespace {

// The first pixel of the stored bits: BMP rows run bottom-up unless the header's height is
// negative (a BITMAPCOREHEADER, 12 bytes, is always bottom-up); other formats run top-down.
QPoint FirstStoredPixel(const QByteArray& file, const QImage& image) {
  // The BMP file header takes 14 bytes, so the DIB header's size is at offset 14 and a
  // BITMAPINFOHEADER's signed height is at offset 22. The size check of 26 guards both reads. For
  // example, a height of 32 means the rows run bottom-up, so this returns (0, 31).
  const QPoint bottomLeft(0, image.height() - 1);
  if (!file.startsWith("BM") || file.size() < 26) return {0, 0};
  const auto headerSize = qFromLittleEndian<quint32>(file.constData() + 14);
  if (headerSize == 12) return bottomLeft;
  const auto height = qFromLittleEndian<qint32>(file.constData() + 22);
  return height > 0 ? bottomLeft : QPoint(0, 0);
}

std::optional<QList<QPixmap>> ImageListFromResource(int bitmapId, int imageWidth) {
  const QString path = ResourceBitmapPath(bitmapId);
  QFile file(path);
  // An unknown id gives an empty path and fails here, without touching the file system.
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ImageListFromBitmap(file.readAll(), imageWidth);
}

}  // namespace

std::optional<QList<QPixmap>> ImageListFromBitmap(const QByteArray& file, int imageWidth) {
  QImage strip = QImage::fromData(file);
  if (strip.isNull() || imageWidth <= 0 || strip.width() < imageWidth) return std::nullopt;

  // The key has its alpha forced to opaque, so after the ARGB32 conversion only fully opaque
  // pixels of that colour become 0, which is fully transparent.
  const QRgb transparent = strip.pixel(FirstStoredPixel(file, strip)) | 0xff000000u;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) {
      if (line[x] == transparent) line[x] = 0;
    }
  }

  QList<QPixmap> images;
  // The count rounds down: a strip 100 pixels wide with 16-pixel images gives 6 images, and the
  // last 4 columns are dropped.
  for (int i = 0; i < strip.width() / imageWidth; ++i) {
    images.append(QPixmap::fromImage(strip.copy(i * imageWidth, 0, imageWidth, strip.height())));
  }
  return images;
}

CSkinToolBar::CSkinToolBar(QWidget* parent) : QToolBar(parent) {
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The standard toolbar background, whatever colour the window behind it takes.
  QPalette standard = palette();
  standard.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  setPalette(standard);
  setAutoFillBackground(true);
}

QAction* CSkinToolBar::AddButton(int commandId, const QString& caption, int image) {
  QAction* action = addAction(caption);
  // commandId is captured by value, so each button emits its own id.
  connect(action, &QAction::triggered, this, [this, commandId] { emit CommandIssued(commandId); });
  m_buttons.push_back({action, image});
  // Only the action and the image index are read, so images and sizes already set reach the new
  // button at once.
  ApplyImages(m_buttons.back());
  ApplySize(m_buttons.back());
  return action;
}

void CSkinToolBar::SetSizes(QSize button, QSize image) {
  m_buttonSize = button;
  setIconSize(image);
  for (const Button& b : m_buttons) ApplySize(b);
}

bool CSkinToolBar::SetImageLists(int imageWidth, int normalId, int hotId, int disabledId) {
  const struct {
    int id;
    QList<QPixmap>* list;
  } looks[] = {{normalId, &m_normal}, {hotId, &m_hot}, {disabledId, &m_disabled}};

  bool ok = true;
  for (const auto& look : looks) {
    // Only the hot and disabled lists can be skipped. A normal id of 0 still goes to
    // ImageListFromResource, whose empty path makes it fail.
    if (look.id == 0 && look.list != &m_normal) continue;
    std::optional<QList<QPixmap>> images = ImageListFromResource(look.id, imageWidth);
    // Lists that were skipped or not reached keep their previous contents rather than being
    // cleared.
    if (!images) {
      ok = false;
      break;
    }
    *look.list = std::move(*images);
  }
  // Icons are reapplied even after a failure, so the lists built before it take effect.
  for (const Button& b : m_buttons) ApplyImages(b);
  return ok;
}

const QList<QPixmap>& CSkinToolBar::ImageList(QIcon::Mode mode) const {
  switch (mode) {
    case QIcon::Active:
      return m_hot;
    case QIcon::Disabled:
      return m_disabled;
    default:
      return m_normal;
  }
}

void CSkinToolBar::ApplyImages(const Button& button) {
  // An index outside the normal list leaves the action's icon unchanged. Hot and disabled images
  // are added only where their list is long enough.
  if (button.image < 0 || button.image >= m_normal.size()) return;
  // Flat tool buttons draw the Active mode while hovered, as a toolbar shows its hot image.
  QIcon icon(m_normal[button.image]);
  if (button.image < m_hot.size()) icon.addPixmap(m_hot[button.image], QIcon::Active);
  if (button.image < m_disabled.size()) icon.addPixmap(m_disabled[button.image], QIcon::Disabled);
  button.action->setIcon(icon);
}

void CSkinToolBar::ApplySize(const Button& button) {
  // m_buttonSize stays invalid until SetSizes, so buttons keep their natural size. widgetForAction
  // can return null, and then nothing is resized.
  if (!m_buttonSize.isValid()) return;
  if (QWidget* widget = widgetForAction(button.action)) widget->setFixedSize(m_buttonSize);
}

}  // namespace zanbo
