/*
 * Computes new rectangles from the client size: right-hand controls sit at fixed offsets from the
 * right edge, and the two log panes split the height.
 */
#include "ui/MainLayout.h"

namespace zanbo {
namespace {

void SetRightEdge(QRect& r, int right) { r.setWidth(right - r.left()); }

void SetLeftAndWidth(QRect& r, int left, int width) {
  r.moveLeft(left);
  r.setWidth(width);
}

}  // namespace

MainControlRects LayOutMainControls(MainControlRects r, int cx, int cy) {
  if (r.toolbar) SetRightEdge(*r.toolbar, cx - 2);
  SetRightEdge(r.addressBox, cx - 180);
  SetLeftAndWidth(r.depthLabel, cx - 172, 25);
  SetLeftAndWidth(r.depthBox, cx - 141, 56);
  SetLeftAndWidth(r.startButton, cx - 79, 74);

  // Integer division truncates toward zero, so heights below 632 shrink both panes alike.
  const int e = (cy - 632) / 2;
  SetRightEdge(r.downloadPane, cx - 2);
  // At cy 700, e is 34: the download pane ends at 440, and the save pane below it is 240 high,
  // leaving 20 for the status bar.
  r.downloadPane.setHeight(cy - e - 226 - r.downloadPane.top());
  SetRightEdge(r.savePane, cx - 2);
  r.savePane.moveTop(r.downloadPane.top() + r.downloadPane.height());
  r.savePane.setHeight(e + 206);
  if (r.statusBar) {
    r.statusBar->moveTop(cy - 20);
    r.statusBar->setHeight(20);
    SetRightEdge(*r.statusBar, cx - 2);
  }
  return r;
}

}  // namespace zanbo
