/*
 * A small frameless tool window that stays on top. It paints an icon band and an animated bar
 * graph, can be dragged within the desktop, and offers a hide/exit context menu. A still click on
 * the icon band opens a CToolPanel just below or above it. Commands from the panel and the menu
 * reach the main window through PostCommand once SetMainWindow has been called; before that they
 * are dropped. Timer1 animates the bars while g_jobRunning is set. Single-shot timer2 hides the
 * panel once the cursor is no longer over it. The CFloatDropTarget it owns handles drops.
 */
#include "ui/floatwnd/CFloatWnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "crawl/CrawlState.h"
#include "persist/WindowState.h"
#include "ui/CGrabberDlg.h"
#include "ui/CommandIds.h"
#include "ui/KindIcons.h"
#include "ui/controls/ResourceBitmap.h"
#include "ui/floatwnd/CFloatDropTarget.h"
#include "ui/floatwnd/CToolPanel.h"

namespace zanbo {
namespace {

constexpr QColor kBackground(20, 69, 225);
constexpr QColor kBarColour(238, 238, 238);
constexpr int kBarCycleMs = 360;
constexpr int kPanelCheckMs = 1000;
constexpr int kMaxBars = 7;
constexpr int kPanelGap = 2;
// While hot, the icon is drawn 2 pixels right and 2 pixels up (kHotOffset).
const QRect kIconRect(7, 5, 19, 19);
const QPoint kHotOffset(2, -2);

QPixmap FloatIcon() {
  return MaskedIcon(QImage(ResourceBitmapPath(115)), QImage(ResourceBitmapPath(147)));
}

}  // namespace

// The drop target's constructor calls setAcceptDrops and installs its event filter on *this, which
// works because the QWidget base is already constructed at that point.
CFloatWnd::CFloatWnd()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_panel(std::make_unique<CToolPanel>([this](int id) { SendToMainWindow(id); })),
      m_dropTarget(std::make_unique<CFloatDropTarget>(*this)) {
  setFixedSize(kWidth, kHeight);
  // Without a compositor this has no effect: the window is opaque and still on top.
  setWindowOpacity(224.0 / 255.0);
  // Mouse tracking is on so mouseMoveEvent also fires with no button held, which the hot icon
  // needs.
  setMouseTracking(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  setAutoFillBackground(true);
  m_icon = FloatIcon();

  m_barTimer = new QTimer(this);
  m_barTimer->setObjectName(QStringLiteral("timer1"));
  connect(m_barTimer, &QTimer::timeout, this, [this] { OnTimer(kBarTimer); });
  m_barTimer->start(kBarCycleMs);
  m_panelTimer = new QTimer(this);
  m_panelTimer->setObjectName(QStringLiteral("timer2"));
  // Only leaveEvent and OnTimer start this timer, and a press stops it.
  m_panelTimer->setSingleShot(true);
  connect(m_panelTimer, &QTimer::timeout, this, [this] { OnTimer(kPanelTimer); });
}

CFloatWnd::~CFloatWnd() = default;

void CFloatWnd::SetMainWindow(CGrabberDlg* mainWindow) { m_mainWindow = mainWindow; }

void CFloatWnd::ToggleShown() {
  // floatingShown is both read and flipped here, so it has to match the real visibility for the
  // toggle to stay in step.
  if (g_windowState.floatingShown) {
    hide();
  } else {
    showNormal();
    raise();
  }
  g_windowState.floatingShown = g_windowState.floatingShown ? 0 : 1;
}

void CFloatWnd::PlaceAt(QPoint topLeft) { move(topLeft); }

// Clamps the moved window into the screen rectangle. With a screen 1920 wide, a window 100 wide
// and a target x of 1850, the right-edge test gives 1920 - 100 = 1820. The right and bottom edges
// are tested last, so they win when the window is larger than the screen.
QPoint CFloatWnd::PinnedPosition(QPoint from, QPoint delta, QSize window, const QRect& screen) {
  QPoint to = from + delta;
  if (to.x() < screen.left()) to.setX(screen.left());
  if (to.y() < screen.top()) to.setY(screen.top());
  if (to.x() + window.width() > screen.right() + 1) to.setX(screen.right() + 1 - window.width());
  if (to.y() + window.height() > screen.bottom() + 1)
    to.setY(screen.bottom() + 1 - window.height());
  return to;
}

// The panel goes 2 pixels below the window, or above it when it would pass the screen bottom. With
// a window bottom of 1060, a panel height of 100 and a screen bottom of 1079, 1063 + 100 > 1080,
// so it goes above. The std::max keeps the clamp's lower bound no greater than its upper bound
// when the panel is larger than the area.
QPoint CFloatWnd::PanelPosition(const QRect& window, QSize panel, const QRect& screen) {
  QPoint at(window.left(), window.bottom() + 1 + kPanelGap);
  if (at.y() + panel.height() > screen.bottom() + 1)
    at.setY(window.top() - kPanelGap - panel.height());
  at.setX(std::clamp(at.x(), screen.left(),
                     std::max(screen.left(), screen.right() + 1 - panel.width())));
  at.setY(std::clamp(at.y(), screen.top(),
                     std::max(screen.top(), screen.bottom() + 1 - panel.height())));
  return at;
}

void CFloatWnd::OnTimer(int id) {
  if (id == kBarTimer) {
    // While a job runs the count cycles 0 to 7, giving eight frames; otherwise it stays at the
    // full 7 bars.
    m_barCount = !g_jobRunning ? kMaxBars : (m_barCount >= kMaxBars ? 0 : m_barCount + 1);
    update();
  } else if (id == kPanelTimer && m_panelShown) {
    // The check repeats every second while the cursor is over the panel's frame, and the panel
    // hides as soon as it is not.
    if (m_panel->frameGeometry().contains(QCursor::pos()))
      m_panelTimer->start(kPanelCheckMs);
    else
      HidePanel();
  }
}

void CFloatWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // The grab point is in window coordinates, so each move keeps that point under the cursor. The
  // global press position serves the still-click test on release.
  m_grabPoint = event->position().toPoint();
  m_dragging = true;
  m_pressPosition = event->globalPosition().toPoint();
  m_panelTimer->stop();
}

// Only a still click on the icon band opens the panel: a press and release at the same
// screen position, so the end of a drag never does.
void CFloatWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    ShowContextMenu(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  m_dragging = false;
  unsetCursor();
  if (event->position().toPoint().x() <= kIconBandRight &&
      event->globalPosition().toPoint() == m_pressPosition && !m_panelShown)
    ShowPanel();
}

void CFloatWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Only leaveEvent clears m_hot, so moving right within the window keeps the icon raised.
  if (!m_hot && at.x() < kIconBandRight) {
    m_hot = true;
    update();
  }
  if (m_dragging && (event->buttons() & Qt::LeftButton)) {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // virtualGeometry spans every screen of the virtual desktop, so the window can be dragged
    // across monitors.
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(QPoint(), size());
    move(PinnedPosition(pos(), at - m_grabPoint, size(), desktop));
    setCursor(Qt::SizeAllCursor);
    if (m_panelShown) HidePanel();
  }
  QWidget::mouseMoveEvent(event);
}

void CFloatWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the icon band does nothing here; only the area to its right toggles the main
  // window.
  if (event->button() == Qt::LeftButton && event->position().toPoint().x() > kIconBandRight)
    ToggleMainWindow();
}

// The panel stays while the cursor rests on it; timer 2 hides it once the cursor left both.
void CFloatWnd::leaveEvent(QEvent* event) {
  m_hot = false;
  m_dragging = false;
  // The panel is a separate window, so leaving this one for the panel only starts the one-second
  // check.
  m_panelTimer->start(kPanelCheckMs);
  QWidget::leaveEvent(event);
}

// Neither Enter nor Escape closes or does anything to the window.
void CFloatWnd::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void CFloatWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The gradient band behind the icon: lightest at the top and bottom rows.
  for (int i = 0; i < 14; ++i) {
    // Row i and its mirror row share a colour that darkens toward the middle: i = 0 gives
    // (69,122,229) and i = 13 gives (30,83,216).
    painter.setPen(QColor(69 - 3 * i, 122 - 3 * i, 229 - i));
    painter.drawLine(0, i, kIconBandRight - 1, i);
    painter.drawLine(0, kHeight - 1 - i, kIconBandRight - 1, kHeight - 1 - i);
  }
  // Bar j is 2 + 2j pixels tall, standing on row 20.
  for (unsigned j = 0; j < m_barCount; ++j) {
    const int k = static_cast<int>(j);
    // Bar j starts at x = 78 + 4j with its top at 19 - 2j, so with height 2 + 2j every bar's last
    // row is 20.
    painter.fillRect(78 + 4 * k, 19 - 2 * k, 2, 2 + 2 * k, kBarColour);
  }
  if (!m_icon.isNull())
    painter.drawPixmap(kIconRect.translated(m_hot ? kHotOffset : QPoint()), m_icon);
}

void CFloatWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QPainterPath rounded;
  // The mask clips the window to corners with a radius of 3 pixels.
  rounded.addRoundedRect(QRectF(rect()), 3, 3);
  setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

// A hidden floating window takes its panel with it.
void CFloatWnd::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  HidePanel();
}

void CFloatWnd::SendToMainWindow(int commandId) {
  // With no main window set, the command is dropped.
  if (m_mainWindow) m_mainWindow->PostCommand(commandId);
}

void CFloatWnd::ShowPanel() {
  const QRect window = frameGeometry();
  // availableGeometry leaves out areas such as taskbars, so the panel is placed within the usable
  // part of the screen under the window's centre.
  const QScreen* screen = QGuiApplication::screenAt(window.center());
  if (!screen) screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize panel(CToolPanel::kWidth, CToolPanel::kHeight);
  const QRect area = screen ? screen->availableGeometry() : QRect(window.topLeft(), panel);
  m_panel->setGeometry(QRect(PanelPosition(window, panel, area), panel));
  m_panel->showNormal();
  m_panelShown = true;
}

void CFloatWnd::HidePanel() {
  m_panel->hide();
  m_panelShown = false;
}

void CFloatWnd::ShowContextMenu(QPoint globalPos) {
  QMenu menu;
  // The main window's toggle also keeps its menu's check mark in step.
  QAction* hide = menu.addAction(QStringLiteral("隐藏悬浮窗"));
  QAction* exit = menu.addAction(QStringLiteral("退出"));
  hide->setObjectName(QString::number(cmd::kToggleFloating));
  exit->setObjectName(QString::number(cmd::kExit));
  activateWindow();
  QAction* chosen = menu.exec(globalPos);
  if (chosen == hide) {
    // Without a main window there is no command to send, so the window toggles itself.
    if (m_mainWindow)
      SendToMainWindow(cmd::kToggleFloating);
    else
      ToggleShown();
  } else if (chosen == exit) {
    SendToMainWindow(cmd::kExit);
  }
}

void CFloatWnd::ToggleMainWindow() {
  if (m_mainWindow) m_mainWindow->ToggleMainWindow();
}

}  // namespace zanbo
