// The floating window: a translucent bar of 108 x 28 pixels above every other window, with
// no taskbar button. Addresses dropped on it are queued (CFloatDropTarget); its seven bars
// move while a job runs; a still click on its icon opens the command panel; a double click on
// the bars shows or hides the main window; it can be dragged anywhere on the screen.
// One instance, owned by the application; user-interface thread only.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <memory>

class QTimer;

namespace zanbo {

class CFloatDropTarget;
class CGrabberDlg;
class CToolPanel;

class CFloatWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 108;
  static constexpr int kHeight = 28;
  // Clicks at x <= kIconBandRight are on the icon; the hot state starts below it.
  static constexpr int kIconBandRight = 36;
  static constexpr int kBarTimer = 1;    // 360 ms: the activity bars
  static constexpr int kPanelTimer = 2;  // 1000 ms: hides the panel the cursor has left

  CFloatWnd();
  ~CFloatWnd() override;

  // The main window takes its commands, questions and drops; null before it exists and
  // after its end.
  void SetMainWindow(CGrabberDlg* mainWindow);
  CGrabberDlg* MainWindow() const { return m_mainWindow; }

  // Hides the window when the window state says it is shown, else shows it in front; then
  // flips that flag.
  void ToggleShown();

  // Moves the window's top-left corner there, at its fixed size.
  void PlaceAt(QPoint topLeft);

  // Where a drag that moves the window's top-left corner from `from` by `delta` leaves it:
  // past the left or top edge of `screen` it stops at that edge, past the right or bottom
  // edge flush with it.
  static QPoint PinnedPosition(QPoint from, QPoint delta, QSize window, const QRect& screen);

  // Where the command panel opens for a floating window at `window`: below it, left edges
  // aligned; above it when there is no room below; and moved in from any edge of `screen`
  // it would cross, so that all of it can be reached.
  static QPoint PanelPosition(const QRect& window, QSize panel, const QRect& screen);

  // The window's timers (kBarTimer, kPanelTimer); public so tests can tick them.
  void OnTimer(int id);

  int BarCount() const { return m_barCount; }
  bool PanelShown() const { return m_panelShown; }
  bool Hot() const { return m_hot; }
  CToolPanel& Panel() const { return *m_panel; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SendToMainWindow(int commandId);
  void ShowPanel();
  void HidePanel();
  void ShowContextMenu(QPoint globalPos);
  void ToggleMainWindow();

  std::unique_ptr<CToolPanel> m_panel;
  std::unique_ptr<CFloatDropTarget> m_dropTarget;
  CGrabberDlg* m_mainWindow = nullptr;
  QTimer* m_barTimer = nullptr;
  QTimer* m_panelTimer = nullptr;
  QPixmap m_icon;  // null when its bitmaps cannot be loaded
  unsigned m_barCount = 7;
  bool m_dragging = false;
  bool m_hot = false;
  bool m_panelShown = false;
  QPoint m_grabPoint;
  QPoint m_pressPosition;  // screen position of the press
};

}  // namespace zanbo
