// Restoring the main window from config.ini at start-up and saving it again.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "persist/WindowState.h"
#include "persist/WindowStateFile.h"
#include "ui/CGrabberDlg.h"
#include "ui/CommandIds.h"
#include "ui/GbkText.h"
#include "ui/MainMenuBar.h"
#include "ui/PacedCall.h"
#include "ui/RunTextFeed.h"
#include "ui/SkinColours.h"
#include "ui/floatwnd/CFloatWnd.h"

namespace zanbo {
namespace {

ScreenSize Screen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->geometry().width(), screen->geometry().height()};
}

}  // namespace

void CGrabberDlg::RestoreWindowState() {
  ApplySkin(kDefaultSkin);
  m_depthBox->setCurrentIndex(0);
  for (QCheckBox* box : m_kinds) box->setChecked(true);
  m_selectAll->setChecked(true);

  const WindowRestore plan = LoadWindowState(Screen());
  // The menu shows the floating window's state whether or not a record was found.
  m_menuBar->SetChecked(cmd::kToggleFloating, g_windowState.floatingShown != 0);
  if (plan.found != WindowStateFound::Loaded) {
    if (plan.mainWindow) PlaceMainWindow(*plan.mainWindow);
    return;
  }
  if (plan.floatingWindow)
    m_services.floatWnd->PlaceAt(QPoint(plan.floatingWindow->x, plan.floatingWindow->y));
  if (plan.mainWindow) PlaceMainWindow(*plan.mainWindow);
  if (!g_windowState.floatingShown) {
    // ToggleShown hides a window it believes shown, and clears the flag again.
    g_windowState.floatingShown = 1;
    m_services.floatWnd->ToggleShown();
  }
  ApplySkin(plan.skin);
  m_menuBar->SetChecked(cmd::kAutoOpen, plan.autoOpen);
  m_addressBox->setEditText(FromGbk(plan.address));
  bool all = true;
  for (int k = 0; k < 6; ++k) {
    m_kinds[k]->setChecked(plan.kinds[k]);
    all = all && plan.kinds[k];
  }
  m_selectAll->setChecked(all);
  m_selectNone->setChecked(false);
  m_depthBox->setCurrentIndex(plan.depthIndex);
  if (plan.resumeTimedDownload) SetTimer(1, 500);
}

void CGrabberDlg::PlaceMainWindow(const WindowRect& rect) {
  move(rect.left, rect.top);
  m_wholeSizeToApply = QSize(rect.width, rect.height);
  resize(*m_wholeSizeToApply - m_frameExtra);
}

// The limits and a placement made before the frame was known are brought to the frame's
// size once it is.
void CGrabberDlg::FitSizesToFrame() {
  const QSize extra = frameGeometry().size() - size();
  if (extra == m_frameExtra) return;
  m_frameExtra = extra;
  setMinimumSize(QSize(kMinMainWidth, kMinMainHeight) - extra);
  setMaximumSize(QSize(kMaxMainWidth, kMaxMainHeight) - extra);
  if (m_wholeSizeToApply) resize(*m_wholeSizeToApply - extra);
  m_wholeSizeToApply.reset();
}

void CGrabberDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FitSizesToFrame();
}

void CGrabberDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitSizesToFrame();
  // Some window managers tell the frame only after the window is mapped.
  QTimer::singleShot(0, this, &CGrabberDlg::FitSizesToFrame);
}

void CGrabberDlg::SaveWindowStateNow() {
  m_stateBytes = TakeWindowState(TakeWindowSnapshot());
  m_stateSaves->RunNow();
}

WindowSnapshot CGrabberDlg::TakeWindowSnapshot() const {
  WindowSnapshot snapshot;
  snapshot.screen = Screen();
  // A minimised or maximised window does not say where the window normally is: the rectangle
  // saved before stays.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    snapshot.mainWindow = WindowRect{x(), y(), frameGeometry().width(), frameGeometry().height()};
  snapshot.floatingWindow = WindowPoint{m_services.floatWnd->x(), m_services.floatWnd->y()};
  const std::array<int, 6> kinds = KindSelection();
  for (int k = 0; k < 6; ++k) snapshot.kinds[k] = kinds[k] == 1;
  snapshot.depthIndex = DepthSelection();
  snapshot.address = ToGbk(m_runText->Address());
  return snapshot;
}

// A typed text that matches no item leaves no selection.
int CGrabberDlg::DepthSelection() const {
  return m_depthBox->findText(m_depthBox->currentText(), Qt::MatchExactly);
}

std::array<int, 6> CGrabberDlg::KindSelection() const {
  std::array<int, 6> kinds{};
  for (int k = 0; k < 6; ++k) kinds[k] = m_kinds[k]->isChecked() ? 1 : 0;
  return kinds;
}

}  // namespace zanbo
