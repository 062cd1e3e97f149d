/*
 * Builds the eight kind icons by turning one shared mask into each bitmap's alpha channel, paints
 * them in a column and finds the icon under a point.
 */
#include "ui/KindIcons.h"

#include <QPainter>

#include "ui/controls/ResourceBitmap.h"

namespace zanbo {

QPixmap MaskedIcon(const QImage& icon, const QImage& mask) {
  if (icon.isNull() || mask.isNull()) return {};
  QImage out = icon.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Outside the mask counts as white: nothing of the icon shows there.
      const int covered = x < mask.width() && y < mask.height() ? 255 - qGray(mask.pixel(x, y)) : 0;
      // A dark mask pixel gives high alpha: black (gray 0) becomes 255, fully opaque, and white
      // (gray 255) becomes 0.
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), covered);
    }
  }
  return QPixmap::fromImage(out);
}

KindIcons::KindIcons() {
  const QImage mask(ResourceBitmapPath(107));
  for (int k = 0; k < kCount; ++k)
    m_icons[k] = MaskedIcon(QImage(ResourceBitmapPath(137 + k)), mask);
}

void KindIcons::Paint(QPainter& painter) const {
  for (int k = 0; k < kCount; ++k) {
    if (!m_icons[k].isNull()) painter.drawPixmap(kLeft, kFirstTop + kStep * k, m_icons[k]);
  }
}

}  // namespace zanbo

namespace zanbo {

int KindIcons::IconAt(QPoint point) {
  for (int k = 0; k < kCount; ++k) {
    // Hit testing follows the fixed layout, so an icon that failed to load still counts; (20, 200)
    // falls in 190..221, index 1.
    if (QRect(kLeft, kFirstTop + kStep * k, 32, 32).contains(point)) return k;
  }
  return -1;
}

}  // namespace zanbo
