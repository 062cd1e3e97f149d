#include "ui/floatwnd/CFloatWnd.h"

#include <QPainter>

#include "persist/WindowState.h"

namespace zanbo {

CFloatWnd::CFloatWnd()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFixedSize(kWidth, kHeight);
  setWindowOpacity(224.0 / 255.0);
}

void CFloatWnd::ToggleShown() {
  if (g_windowState.floatingShown) {
    hide();
  } else {
    showNormal();
    raise();
  }
  g_windowState.floatingShown = g_windowState.floatingShown ? 0 : 1;
}

void CFloatWnd::PlaceAt(QPoint topLeft) { move(topLeft); }

void CFloatWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(20, 69, 225));
}

}  // namespace zanbo
