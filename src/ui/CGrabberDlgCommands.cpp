// The main window's message map: every command id and its handler.
#include <QCheckBox>
#include <QComboBox>
#include <QMetaObject>
#include <QRadioButton>

#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "persist/DataPaths.h"
#include "persist/WindowState.h"
#include "ui/CFilterDlg.h"
#include "ui/CGrabberDlg.h"
#include "ui/CSettingsDlg.h"
#include "ui/CommandIds.h"
#include "ui/DesktopActions.h"
#include "ui/GbkText.h"
#include "ui/MainMenuBar.h"
#include "ui/MakerSite.h"
#include "ui/browser/CBrowserDlg.h"
#include "ui/floatwnd/CFloatWnd.h"

namespace zanbo {

void CGrabberDlg::PostCommand(int commandId) {
  // Any thread -> window thread.
  QMetaObject::invokeMethod(
      this, [this, commandId] { OnCommand(commandId); }, Qt::QueuedConnection);
}

bool CGrabberDlg::OnCommand(int commandId) {
  struct Route {
    int first;
    int last;
    void (CGrabberDlg::*handler)(int);
  };
  static const Route kMessageMap[] = {
      {cmd::kOk, cmd::kOk, &CGrabberDlg::OnOk},
      {cmd::kStart, cmd::kStart, &CGrabberDlg::OnStartOrStop},
      {cmd::kStop, cmd::kStop, &CGrabberDlg::OnStop},
      {cmd::kSelectAll, cmd::kSelectAll, &CGrabberDlg::OnSelectAll},
      {cmd::kSelectNone, cmd::kSelectNone, &CGrabberDlg::OnSelectNone},
      {cmd::kBatchDownload, cmd::kBatchDownload, &CGrabberDlg::OnBatchDownload},
      {cmd::kTimedDownload, cmd::kTimedDownload, &CGrabberDlg::OnTimedDownload},
      {cmd::kBrowseOnline, cmd::kBrowseOnline, &CGrabberDlg::OnBrowseOnline},
      {cmd::kViewResults, cmd::kViewResults, &CGrabberDlg::OnViewResults},
      {cmd::kSettings, cmd::kSettings, &CGrabberDlg::OnSettings},
      {cmd::kFilterList, cmd::kFilterList, &CGrabberDlg::OnFilterList},
      {cmd::kFirstSkin, cmd::kLastSkin, &CGrabberDlg::OnSkin},
      {cmd::kAutoOpen, cmd::kAutoOpen, &CGrabberDlg::OnAutoOpen},
      {cmd::kAutoShutdown, cmd::kAutoShutdown, &CGrabberDlg::OnAutoShutdown},
      {cmd::kToggleFloating, cmd::kToggleFloating, &CGrabberDlg::OnToggleFloating},
      {cmd::kToggleMainWindow, cmd::kToggleMainWindow, &CGrabberDlg::OnToggleMainWindow},
      {cmd::kExit, cmd::kExit, &CGrabberDlg::OnExit},
      {cmd::kUpdateCheck, cmd::kUpdateCheck, &CGrabberDlg::OnUpdateCheck},
      {cmd::kHelp, cmd::kHelp, &CGrabberDlg::OnHelp},
      {cmd::kHomePage, cmd::kHomePage, &CGrabberDlg::OnHomePage},
      {cmd::kContact, cmd::kContact, &CGrabberDlg::OnContact},
      {cmd::kAbout, cmd::kAbout, &CGrabberDlg::OnAbout},
      {cmd::kOtherSoftware1, cmd::kOtherSoftware1, &CGrabberDlg::OnCommandOfLaterWindow},
      {cmd::kOtherSoftware2, cmd::kOtherSoftware2, &CGrabberDlg::OnCommandOfLaterWindow},
      {cmd::kOtherSoftware3, cmd::kOtherSoftware3, &CGrabberDlg::OnCommandOfLaterWindow},
  };
  for (const Route& route : kMessageMap) {
    if (commandId >= route.first && commandId <= route.last) {
      (this->*route.handler)(commandId);
      return true;
    }
  }
  return false;
}

void CGrabberDlg::OnOk(int) { accept(); }

void CGrabberDlg::OnExit(int) { done(2); }

// The floating panel and the tray reach the window while the address-list dialog is open:
// a run started then would read the list the dialog is about to rewrite.
void CGrabberDlg::OnStartOrStop(int) {
  if (m_listDialogOpen && !g_jobRunning) return;
  m_controller.StartOrStop();
}

void CGrabberDlg::OnStop(int) { m_controller.Stop(); }

void CGrabberDlg::OnSelectAll(int) {
  for (QCheckBox* box : m_kinds) box->setChecked(true);
  m_selectAll->setChecked(true);
  m_selectNone->setChecked(false);
}

void CGrabberDlg::OnSelectNone(int) {
  for (QCheckBox* box : m_kinds) box->setChecked(false);
  m_selectNone->setChecked(true);
  m_selectAll->setChecked(false);
}

// A buffer of its own: a running job still uses the address it was started with.
void CGrabberDlg::OnBrowseOnline(int) {
  char address[kUrlSize] = {};
  CopyField(address, kUrlSize, ToGbk(m_addressBox->currentText()).c_str());
  if (!address[0])
    CopyField(address, kUrlSize, "about:blank");
  else if (!NormalizeUrl(address))
    return;
  m_services.browser->OpenInBrowser(address);
}

void CGrabberDlg::OnViewResults(int) { m_controller.OpenResultFolder(); }

// The next job start reads what the dialogs stored; the pace is kept in config.ini at once.
void CGrabberDlg::OnSettings(int) {
  CSettingsDlg dialog(*m_services.prompts, m_folderChooser, this);
  if (dialog.exec() == QDialog::Accepted) SaveWindowStateNow();
}

void CGrabberDlg::OnFilterList(int) {
  CFilterDlg dialog(*m_services.prompts, this);
  dialog.exec();
}

void CGrabberDlg::OnSkin(int commandId) { ApplySkin(commandId - cmd::kFirstSkin); }

void CGrabberDlg::OnAutoOpen(int) {
  g_windowState.autoOpen = g_windowState.autoOpen ? 0 : 1;
  m_menuBar->SetChecked(cmd::kAutoOpen, g_windowState.autoOpen != 0);
}

void CGrabberDlg::OnAutoShutdown(int) {
  m_controller.SetAutoShutdown(!m_controller.AutoShutdown());
  m_menuBar->SetChecked(cmd::kAutoShutdown, m_controller.AutoShutdown());
}

void CGrabberDlg::OnToggleFloating(int) {
  m_services.floatWnd->ToggleShown();
  m_menuBar->SetChecked(cmd::kToggleFloating, g_windowState.floatingShown != 0);
}

void CGrabberDlg::OnAddressDropped() {
  g_windowState.autoOpen = 0;
  m_menuBar->SetChecked(cmd::kAutoOpen, false);
  StartBatchRun();
}

void CGrabberDlg::OnToggleMainWindow(int) { ToggleMainWindow(); }

// Failures to open are not reported.
void CGrabberDlg::OnHelp(int) { m_services.desktop->Open(FromGbk(g_helpPath)); }

void CGrabberDlg::OnHomePage(int) { m_services.desktop->Open(MakerSiteAddress()); }

// The maker's other software is not part of the program, so its commands do nothing.
void CGrabberDlg::OnCommandOfLaterWindow(int) {}

}  // namespace zanbo
