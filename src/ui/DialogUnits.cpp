#include "ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

namespace zanbo {

// The average width is taken over the 52 Latin letters and rounded, as the dialog manager
// of the template's platform does.
DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  m_baseX = (letters / 26 + 1) / 2;
  m_baseY = metrics.height();
}

// Rounded to the nearest pixel, halves away from zero.
int DialogUnits::X(int units) const {
  const int scaled = units * m_baseX;
  return scaled >= 0 ? (scaled + 2) / 4 : -((-scaled + 2) / 4);
}

int DialogUnits::Y(int units) const {
  const int scaled = units * m_baseY;
  return scaled >= 0 ? (scaled + 4) / 8 : -((-scaled + 4) / 8);
}

QRect DialogUnits::Rect(int left, int top, int width, int height) const {
  return QRect(X(left), Y(top), X(width), Y(height));
}

}  // namespace zanbo
