// Where the main window's controls go when its client area is resized. The rules tie the
// right-hand controls to the right edge and share height growth beyond 632 pixels equally
// between the two log panes; each control keeps its left and top unless a rule moves it.
#pragma once

#include <QRect>
#include <optional>

namespace zanbo {

struct MainControlRects {
  std::optional<QRect> toolbar;  // absent when the window runs without one
  QRect addressBox;
  QRect depthLabel;
  QRect depthBox;
  QRect startButton;
  QRect downloadPane;
  QRect savePane;
  std::optional<QRect> statusBar;
};

// The rectangles for a client area of cx x cy pixels.
MainControlRects LayOutMainControls(MainControlRects current, int cx, int cy);

}  // namespace zanbo
