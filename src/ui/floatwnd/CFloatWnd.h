// The floating window: a small always-on-top bar, 108 x 28 pixels. For now it can only be
// shown, hidden and placed; its drop target, activity bars and command panel come later.
// One instance, owned by the application; user-interface thread only.
#pragma once

#include <QPoint>
#include <QWidget>

namespace zanbo {

class CFloatWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 108;
  static constexpr int kHeight = 28;

  CFloatWnd();

  // Hides the window when the window state says it is shown, else shows it in front; then
  // flips that flag.
  void ToggleShown();

  // Moves the window's top-left corner there, at its fixed size.
  void PlaceAt(QPoint topLeft);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zanbo
