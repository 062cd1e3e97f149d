// Dialog units of a window template to pixels, from the metrics of the template's font: a
// horizontal unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height, so a window keeps its proportions whatever font stands in.
#pragma once

#include <QRect>

class QFont;

namespace zanbo {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseWidth, int baseHeight) : m_baseX(baseWidth), m_baseY(baseHeight) {}

  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int left, int top, int width, int height) const;

  int BaseWidth() const { return m_baseX; }
  int BaseHeight() const { return m_baseY; }

 private:
  int m_baseX;  // average character width in pixels
  int m_baseY;  // character height in pixels
};

}  // namespace zanbo
