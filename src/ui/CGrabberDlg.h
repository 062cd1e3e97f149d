// The main window: toolbar, address and depth boxes, the eight option buttons, the Start
// button, the two log panes, the status bar and the tray icon, with the menu bar's commands.
// It owns the job logic and is the window the engine reports to.
//
// Constructing it runs the start-up (data paths, recent addresses, saved window state, tray
// icon); destroying it runs the shutdown (companion windows hidden, every crawl thread
// stopped, config.ini saved, tray icon removed). The GrabberWindow methods may be called
// from any thread; everything else runs on the window's thread.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QSize>
#include <QTimer>
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "crawl/GrabberWindow.h"
#include "jobs/JobController.h"
#include "jobs/TimedDownload.h"
#include "persist/OwnSettings.h"
#include "persist/WindowStateFile.h"
#include "ui/BlockingCallGate.h"
#include "ui/DialogUnits.h"
#include "ui/FolderChooser.h"
#include "ui/KindIcons.h"
#include "ui/ListFileChooser.h"
#include "update/UpdateCheck.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QRadioButton;

namespace zanbo {

class CBrowserDlg;
class CFloatWnd;
class CSkinButton;
class CSkinToolBar;
class DesktopActions;
class MainMenuBar;
class PacedCall;
class Prompts;
class RunTextFeed;
class StatusBarParts;
class TrayIcon;

class CGrabberDlg : public QDialog, public GrabberWindow {
  Q_OBJECT

 public:
  struct Services {
    CFloatWnd* floatWnd;
    CBrowserDlg* browser;
    Prompts* prompts;
    DesktopActions* desktop;
    // The toolbar's image strips (resource ids); when one cannot be loaded the toolbar shows
    // its captions only.
    int toolbarNormalBitmap = 133;
    int toolbarHotBitmap = 134;
    // Whether the desktop has a notification area for the tray icon; unset: ask it.
    std::optional<bool> notificationArea = std::nullopt;
  };

  // The companions must outlive the window.
  explicit CGrabberDlg(const Services& services);
  ~CGrabberDlg() override;

  // Queues the command for the window's thread, as the toolbar, the menus and the floating
  // window's panel do. Any thread.
  void PostCommand(int commandId);
  // Runs the command's handler now; false for an id that is not in the message map.
  bool OnCommand(int commandId);

  // Runs the address list in urllist.txt (see JobController::StartBatchRun) unless a run is
  // on or the address-list dialog is open, as the batch command does after its dialog and the
  // floating window's drop after adding an address. Window thread.
  void StartBatchRun();

  // Hides a shown window; shows a hidden or minimised one in front. Without a notification
  // area to come back from, "hide" minimises instead.
  void ToggleMainWindow();
  // A second copy of the program asked this one to come forward.
  void ComeForward();

  // A text dropped on the floating window, or an address a browser page asked to download:
  // its address is queued in urllist.txt (jobs/DroppedAddress.h), and 200 ms later
  // OnAddressDropped runs. A duplicate or overlong address is refused with a message; one
  // that is not http or https silently.
  void OfferAddress(const QString& text);
  // An address was queued: auto-open goes off, and when nothing runs a batch run over the
  // queue file starts.
  void OnAddressDropped();

  // A command of the window's system menu; ids 16 to 31 open the about box.
  void OnSysCommand(int commandId);
  static constexpr int kAboutBoxSysCommand = 16;

  // Chooses the background colour; an index above 9 means 9.
  void ApplySkin(int index);
  QColor SkinColour() const;

  // GrabberWindow
  void AppendToPane(LogPane pane, const std::string& gbkText) override;
  void SetPaneText(LogPane pane, const std::string& gbkText) override;
  void ClearPanes() override;
  std::string AddressText() override;
  void SetAddressText(const std::string& gbkText) override;
  void SetRecentAddresses(const std::vector<std::string>& gbkAddresses) override;
  void FocusAddressBox() override;
  int DepthIndex() override;
  void KindBoxes(int out[6]) override;
  void SaveWindowState() override;
  void SetStatusText(int part, const std::string& gbkText) override;
  void SetStartCaption(const std::string& gbkText) override;
  void ShowMessage(const std::string& gbkText) override;
  bool AskYesNo(const std::string& gbkText) override;
  void SetTimer(int id, int intervalMs) override;
  void KillTimer(int id) override;
  void OpenWithShell(const std::string& gbkPathOrUrl) override;
  void PowerOff() override;

 public slots:
  void accept() override;  // the tray menu's "退出": ends the program with result 1
  void reject() override;  // the close box and Escape: hide or end, as the settings say
  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Construction and start-up.
  void CreateControls();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateSystemMenu();
  void RestoreWindowState();
  void PlaceMainWindow(const WindowRect& rect);
  void FitSizesToFrame();

  // Window thread.
  void LayOutControls(QSize client);
  void SaveWindowStateNow();
  WindowSnapshot TakeWindowSnapshot() const;
  void CopyKindBoxes();
  int DepthSelection() const;
  std::array<int, 6> KindSelection() const;
  void HideMainWindow();
  bool CanHide() const;
  void ShutDown();

  // Runs f now on the window's thread, else queues it there (order kept).
  template <class F>
  void PostToWindow(F f);
  // PostToWindow, after showing the text the run wrote before.
  template <class F>
  void OnWindowThread(F f);
  // Runs f on the window's thread and waits for its result (see BlockingCallGate).
  template <class R, class F>
  R WaitForWindow(F f, R fallback);

  // Command handlers (message map in CGrabberDlgCommands.cpp).
  void OnOk(int);
  void OnExit(int);
  void OnStartOrStop(int);
  void OnStop(int);
  void OnSelectAll(int);
  void OnSelectNone(int);
  void OnBatchDownload(int);
  void OnTimedDownload(int);
  void OnBrowseOnline(int);
  void OnViewResults(int);
  void OnSettings(int);
  void OnFilterList(int);
  void OnSkin(int commandId);
  void OnAutoOpen(int);
  void OnAutoShutdown(int);
  void OnToggleFloating(int);
  void OnToggleMainWindow(int);
  void OnHelp(int);
  void OnHomePage(int);
  void OnUpdateCheck(int);
  void OnContact(int);
  void OnAbout(int);
  void OnCommandOfLaterWindow(int);

  // The address-list dialog, modal; true when confirmed.
  bool ExecListDialog(bool timed);
  void OnScheduleTimer();
  void TakeHeldScheduleTick();

  Services m_services;
  FileDialogFolderChooser m_folderChooser;
  QIcon m_appIcon;
  DialogUnits m_units;
  KindIcons m_kindIcons;
  int m_skin = 9;
  // The saved sizes and limits are those of the whole window with its frame, which the
  // window manager tells only once the window is shown.
  QSize m_frameExtra{0, 0};
  std::optional<QSize> m_wholeSizeToApply;

  QWidget* m_client = nullptr;  // everything below the menu bar
  MainMenuBar* m_menuBar = nullptr;
  CSkinToolBar* m_toolBar = nullptr;
  CSkinButton* m_startButton = nullptr;
  QPlainTextEdit* m_panes[2] = {};  // by LogPane
  QRadioButton* m_selectAll = nullptr;
  QRadioButton* m_selectNone = nullptr;
  QCheckBox* m_kinds[6] = {};           // page, text, picture, music, flash, video
  std::atomic<unsigned> m_kindBits{0};  // KindSelection, bit k for box k, for worker threads
  QComboBox* m_addressBox = nullptr;
  RunTextFeed* m_runText = nullptr;  // what a run writes into the panes and the address box
  QLabel* m_depthLabel = nullptr;
  QComboBox* m_depthBox = nullptr;
  StatusBarParts* m_statusBar = nullptr;
  QLabel* m_statusParts[3] = {};
  TrayIcon* m_tray = nullptr;
  QTimer* m_timers[2] = {};       // window timers 1 and 2
  QMenu* m_systemMenu = nullptr;  // our entries of the system menu, on Alt+Space

  BlockingCallGate m_gate;
  // config.ini is written at most every kStateSaveMs, with the bytes of the latest save.
  static constexpr int kStateSaveMs = 500;
  PacedCall* m_stateSaves = nullptr;
  std::string m_stateBytes;
  bool m_shutDown = false;
  JobController m_controller{*this, [] { return TimingsOfPace(g_jobPace); }};
  UpdateCheck m_updateCheck;
  TimedDownload m_timed{*this, [this] { m_controller.StartBatchRun(); }};
  // No run starts while the address-list dialog is open; a schedule tick waits for its end.
  bool m_listDialogOpen = false;
  static constexpr int kOfferedRunDelayMs = 200;
  bool m_scheduleTickHeld = false;
  SystemListFileChooser m_listFiles;
};

}  // namespace zanbo
