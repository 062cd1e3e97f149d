// A main window on a fresh data folder, with its companions and with message boxes and
// desktop actions that only record what they were asked.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <deque>
#include <memory>
#include <string>

#include "persist/DataPaths.h"
#include "persist/Schedule.h"
#include "persist/SettingsRecord.h"
#include "persist/WindowState.h"
#include "platform/FileSystem.h"
#include "support/CrawlFixture.h"
#include "support/TempDir.h"
#include "ui/CGrabberDlg.h"
#include "ui/CommandIds.h"
#include "ui/DesktopActions.h"
#include "ui/GbkText.h"
#include "ui/Prompts.h"
#include "ui/browser/CBrowserDlg.h"
#include "ui/browser/CBrowserPage.h"
#include "ui/browser/LoopbackOnlyEngine.h"
#include "ui/floatwnd/CFloatWnd.h"

namespace zanbo::test {

class RecordingPrompts : public Prompts {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  bool AskYesNo(QWidget*, const QString& text) override {
    questions << text;
    if (onQuestion) onQuestion();
    if (answers.empty()) return false;
    bool yes = answers.front();
    answers.pop_front();
    return yes;
  }

  QStringList messages;
  QStringList questions;
  std::deque<bool> answers;  // No once they run out
  std::function<void()> onQuestion;
};

class RecordingDesktop : public DesktopActions {
 public:
  bool Open(const QString& pathOrUrl) override {
    opened << pathOrUrl;
    return hasOpener;
  }
  void PowerOff() override { ++powerOffs; }

  QStringList opened;
  bool hasOpener = true;  // false: the desktop has no program to open anything with
  int powerOffs = 0;
};

class MainWindowFixture {
 public:
  // Points the data folder at a fresh temporary folder and the save folder below it.
  MainWindowFixture() {
    KeepWebEngineOnLoopback();
    ResetCrawlState();
    g_windowState = WindowState{};
    g_repeatCount = kNoSchedule;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.path()));
    InitDataPaths();
    MakeFolderTree(SaveFolder());
    SettingsRecord settings;
    SetSaveFolder(settings, SaveFolder());
    WriteSettingsRecord(settings);
  }
  ~MainWindowFixture() {
    window.reset();
    ResetCrawlState();
  }

  std::string SaveFolder() const { return dir / "save"; }

  // Runs the window's start-up; shown (offscreen) so that its layout runs.
  // Without a notification area unless told otherwise, as on the offscreen platform.
  CGrabberDlg& Open(int toolbarBitmap = 133, bool notificationArea = false) {
    CGrabberDlg::Services services{
        .floatWnd = &floatWnd, .browser = &browser, .prompts = &prompts, .desktop = &desktop};
    services.toolbarNormalBitmap = toolbarBitmap;
    services.notificationArea = notificationArea;
    window = std::make_unique<CGrabberDlg>(services);
    window->show();
    QCoreApplication::processEvents();
    return *window;
  }

  template <class T>
  T* Control(int id) const {
    return window->findChild<T*>(QString::number(id));
  }
  QComboBox* AddressBox() const { return Control<QComboBox>(ctl::kAddressBox); }
  QComboBox* DepthBox() const { return Control<QComboBox>(ctl::kDepthBox); }
  QPushButton* StartButton() const { return Control<QPushButton>(ctl::kStartButton); }
  QString Pane(int id) const { return Control<QPlainTextEdit>(id)->toPlainText(); }
  QCheckBox* Kind(int k) const { return Control<QCheckBox>(ctl::kKinds[k]); }
  QAction* MenuItem(int commandId) const { return Control<QAction>(commandId); }
  // The address the browser was last asked to show.
  std::string BrowserAddress() const {
    return browser.CurrentPage() ? ToGbk(browser.CurrentPage()->address) : std::string();
  }
  QString StatusText(int part) const {
    return window->findChild<QLabel*>(QStringLiteral("statusPart%1").arg(part))->text();
  }

  TempDir dir;
  RecordingPrompts prompts;
  RecordingDesktop desktop;
  CFloatWnd floatWnd;
  CBrowserDlg browser{prompts, QStringLiteral(ZANBO_WEBENGINE_PLUGIN)};
  std::unique_ptr<CGrabberDlg> window;
};

}  // namespace zanbo::test
