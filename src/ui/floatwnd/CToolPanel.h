// The floating window's command panel: a captionless tool window, 398 x 86, with the six big
// buttons of the main window's toolbar. Each button sends its command id to the main window,
// which handles it as if its own toolbar button had been pressed. Hidden until the floating
// window shows it. User-interface thread only.
#pragma once

#include <QWidget>
#include <functional>

namespace zanbo {

class CSkinToolBar;

class CToolPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 398;
  static constexpr int kHeight = 86;

  // send receives each button's command id; it must queue the command, not run it.
  explicit CToolPanel(std::function<void(int commandId)> send);

  // Null when the toolbar images could not be loaded: the panel then stays empty.
  CSkinToolBar* ToolBar() const { return m_toolBar; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CSkinToolBar* m_toolBar = nullptr;
};

}  // namespace zanbo
