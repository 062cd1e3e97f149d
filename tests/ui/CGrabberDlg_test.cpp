/*
 * Drives the main grabber window through a test fixture and a local HTTP test server, checking
 * crawl runs, stopping and closing during a run, calls made into the window from worker threads,
 * saving and restoring window state, command dispatch, painting, layout and dialogs. Each test
 * builds a fresh MainWindowFixture and often writes a config, settings or queue file before Open
 * so the window reads it at start. It then acts through commands, widgets or worker threads and
 * checks panes, files and server request counts. Worker calls run in std::thread bodies while the
 * test thread either spins events in QTRY macros or deliberately runs none. AnswerModalDialog must
 * be armed before the call that opens a modal dialog, because that call blocks until the dialog
 * closes.
 */
#include "ui/CGrabberDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <thread>

#include "MainWindowFixture.h"
#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "persist/WindowStateFile.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/TestServer.h"
#include "ui/CFilterDlg.h"
#include "ui/CSettingsDlg.h"
#include "ui/Prompts.h"
#include "ui/SkinColours.h"
#include "ui/controls/CSkinToolBar.h"

using namespace zanbo;
using zanbo::test::MainWindowFixture;

namespace {

// Timeout in milliseconds for the waits that expect a whole crawl run to have ended.
constexpr int kRunBudgetMs = 30000;

// Builds an HTML reply declared as gb2312 and wraps the body in html and body tags; callers pass
// bodies already converted to GBK bytes where they hold non-ASCII text.
test::Response Page(const std::string& body) {
  test::Response r;
  r.contentType = "text/html; charset=gb2312";
  r.body = "<html><body>" + body + "</body></html>";
  return r;
}

// A home page with a picture and two linked pages.
void AddSite(test::TestServer& server, int homeDelayMs = 0) {
  // The home page links a.htm and b.htm and embeds p.gif, so a deep enough run takes three pages
  // and one picture, as the first test's summary and request counts expect.
  test::Response home =
      Page(Gbk("<p>首页</p><a href=\"/a.htm\">A</a><a href=\"/b.htm\">B</a>"
               "<img src=\"/p.gif\">"));
  // A nonzero delay holds the first request open long enough for a test to stop the run before any
  // linked page is taken.
  home.delayMs = homeDelayMs;
  server.Add("/", home);
  server.Add("/a.htm", Page("<p>a</p>"));
  server.Add("/b.htm", Page("<p>b</p>"));
  test::Response gif;
  gif.contentType = "image/gif";
  // A GIF header followed by filler bytes; the tests only check that the picture is requested and
  // saved, never its content.
  gif.body = "GIF89a" + std::string(64, 'g');
  server.Add("/p.gif", gif);
}

// Converts GBK bytes to a QString through UTF-8 so they compare with what the window shows.
QString Utf8(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }

// Primary screen size, used as the bound for saved positions and for the centring check.
ScreenSize Screen() {
  const QRect r = QGuiApplication::primaryScreen()->geometry();
  return {r.width(), r.height()};
}

// On a failed write, QVERIFY fails the current test but returns only from this helper, so the
// caller still goes on to open the window.
void StoreWindowState(const WindowState& state) {
  QVERIFY(WriteWholeFile(g_configPath, EncodeWindowState(state), true));
}

// Reads config.ini back; a missing or undecodable file gives a default WindowState, so a check
// against it fails instead of crashing.
WindowState StoredWindowState() {
  auto bytes = ReadWholeFile(g_configPath, true);
  if (!bytes) return {};
  return DecodeWindowState(*bytes).value_or(WindowState{});
}

// Renders the widget offscreen and samples one pixel in the widget's own coordinates.
QRgb PixelAt(QWidget& widget, QPoint at) { return widget.grab().toImage().pixel(at); }

// Answers the next modal dialog of type T as soon as it shows; any other modal window is
// closed, so that a wrong dialog fails the test instead of hanging it.
template <class T>
void AnswerModalDialog(std::function<void(T&)> answer) {
  // The timer has no parent and schedules its own deletion after the first modal widget it sees,
  // so each call handles exactly one dialog.
  auto* poll = new QTimer;
  poll->setInterval(10);
  // Polling every 10 ms keeps running inside the dialog's own event loop, which is why the answer
  // can act while the call that opened the dialog is still blocked.
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    poll->stop();
    poll->deleteLater();
    if (auto* dialog = qobject_cast<T*>(modal)) {
      answer(*dialog);
      // Rejects a dialog that the answer left open so the blocking call can return.
      if (dialog->isVisible()) dialog->reject();
    } else {
      modal->close();
      // QFAIL returns from this lambda only, but it records the failure against the running test.
      QFAIL("another modal window was open");
    }
  });
  poll->start();
}

}  // namespace

// Each private slot is one test; each slot ending in _data supplies rows to the slot of the same
// name without that suffix.
class CGrabberDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // At either pace the window shows the same run.
  void enterInTheAddressBoxCrawlsTheSite_data() {
    // Each row runs the same crawl once, with g_jobPace set from this column.
    QTest::addColumn<bool>("fast");
    QTest::newRow("steady") << false;
    QTest::newRow("fast") << true;
  }
  void enterInTheAddressBoxCrawlsTheSite() {
    QFETCH(bool, fast);
    MainWindowFixture f;
    // The pace is global, so the scope guard sets it back to Steady even when a failed check
    // returns early.
    g_jobPace = fast ? JobPace::Fast : JobPace::Steady;
    auto steadyAgain = qScopeGuard([] { g_jobPace = JobPace::Steady; });
    test::TestServer server;
    AddSite(server);
    const QString url = QString::fromStdString(server.Url("/"));
    f.Open();
    // Depth index 10 is the largest one the range test keeps, which is deep enough to reach both
    // linked pages.
    f.DepthBox()->setCurrentIndex(10);

    QLineEdit* edit = f.AddressBox()->lineEdit();
    edit->setFocus();
    // Typing the address and pressing Enter goes through the line edit as a user would; the run
    // must start synchronously, because g_jobRunning is checked right after.
    QTest::keyClicks(edit, url);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(g_jobRunning);
    QCOMPARE(f.StartButton()->text(), QStringLiteral("停止"));

    QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, kRunBudgetMs);
    // The three pages are the home page, a.htm and b.htm.
    QTRY_VERIFY(
        f.Pane(ctl::kDownloadPane).contains(QStringLiteral("全部下载完成！共下载了3个网页")));
    const QString download = f.Pane(ctl::kDownloadPane);
    // The start line is the start address followed by b.htm, which relies on server.Url("/")
    // ending in a slash.
    QVERIFY2(download.contains(QStringLiteral("开始：") + url + QStringLiteral("b.htm")),
             qPrintable(download));
    // The idle hint shown before any run must be gone from the pane.
    QVERIFY(!download.contains(QStringLiteral("点击“开始”")));
    // Each job of the run starts with empty panes: they hold the last page's lines.
    QVERIFY(f.Pane(ctl::kSavePane).contains(QStringLiteral("保存到：")));
    QCOMPARE(server.RequestCount("/p.gif"), 1);
    QCOMPARE(f.StartButton()->text(), QStringLiteral("开始"));
    QCOMPARE(server.RequestCount("/b.htm"), 1);
    QCOMPARE(f.AddressBox()->itemText(0), url);  // the recent list
    QVERIFY(f.prompts.messages.isEmpty());
    // The box showed each page during the run and shows the start address again after it,
    // so that Enter crawls what the user typed; the last job's first line says where the
    // files went.
    QCOMPARE(f.AddressBox()->currentText(), url);
    const std::string host = server.Url("/").substr(7, server.Url("/").size() - 8);
    // The save path is the save folder, then a fixed GBK folder name, then the site name made safe
    // as a path component.
    const std::string folder =
        f.SaveFolder() + "/" + Gbk("Zanbo网站保存") + "/" + SafeComponent(SiteNameOfHost(host));
    QCOMPARE(download.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("文件保存在：") + Utf8(folder));
    // The file on disk proves the last page was written, not just logged.
    QVERIFY(PathExists(folder + "/b.htm"));
  }

  // Start during a run is Stop: no further page is taken, the run ends with its summary.
  void startWhileRunningStops_data() {
    QTest::addColumn<bool>("viaStartButton");
    QTest::newRow("Start button") << true;
    QTest::newRow("toolbar Stop") << false;
  }
  void startWhileRunningStops() {
    QFETCH(bool, viaStartButton);
    MainWindowFixture f;
    test::TestServer server;
    // The 1500 ms delay on the home page keeps the first job busy while Stop is sent.
    AddSite(server, 1500);
    f.Open();
    f.DepthBox()->setCurrentIndex(10);
    f.AddressBox()->setEditText(QString::fromStdString(server.Url("/")));
    f.StartButton()->click();
    QVERIFY(g_jobRunning);

    // Both routes must behave alike, since the Start button acts as Stop during a run.
    if (viaStartButton)
      f.StartButton()->click();
    else
      QVERIFY(f.window->OnCommand(cmd::kStop));
    // Stopping removes the queue file at once, while the workers are still running.
    QVERIFY(!PathExists(g_queuePath));
    QVERIFY2(g_jobRunning, "Stop lets the running threads finish");

    QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, kRunBudgetMs);
    // The summary counts one page, and a.htm is never requested.
    QTRY_VERIFY(f.Pane(ctl::kDownloadPane).contains(QStringLiteral("下载已停止！共下载了1个网页")));
    QCOMPARE(server.RequestCount("/a.htm"), 0);
    QCOMPARE(f.StartButton()->text(), QStringLiteral("开始"));
  }

  // Closing during a run stops every thread at once and still saves the window state.
  void closingDuringARunStopsItAndSaves() {
    MainWindowFixture f;
    test::TestServer server;
    // A reply that never answers keeps the worker blocked, so only a forced stop can end the run
    // in time.
    test::Response hanging;
    hanging.hang = true;
    server.Add("/", hanging);
    f.Open();
    const QString url = QString::fromStdString(server.Url("/"));
    f.AddressBox()->setEditText(url);
    f.StartButton()->click();
    QVERIFY(g_jobRunning);
    // With config.ini removed first, the address read afterwards can only come from the save made
    // at exit.
    RemoveFile(g_configPath);

    // Timing the exit and the reset shows the close did not wait on the hanging request; five
    // seconds is the bound.
    const auto start = std::chrono::steady_clock::now();
    f.window->OnCommand(cmd::kExit);
    f.window.reset();
    QVERIFY(std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
    // Destroying the window leaves no worker thread alive.
    QCOMPARE(RunningWorkerThreads(), 0);
    QCOMPARE(Utf8(StoredWindowState().address), url);
  }

  // Worker threads reach the window in the order of their calls, and a question waits for
  // the window's thread to answer it.
  void workerCallsKeepTheirOrder() {
    MainWindowFixture f;
    f.Open();
    constexpr int kLines = 300;
    // One queued answer: the first question gets yes.
    f.prompts.answers = {true};
    QString paneWhenAsked;
    // Captures the pane at the moment the question is asked, so the check shows that every append
    // arrived before the question.
    f.prompts.onQuestion = [&] { paneWhenAsked = f.Pane(ctl::kSavePane); };

    bool answer = false;
    // The worker makes all its calls from its own thread; the test thread keeps spinning events in
    // QTRY_VERIFY, which is what lets the blocking AskYesNo be answered.
    std::thread worker([&] {
      f.window->ClearPanes();
      for (int i = 0; i < kLines; ++i)
        f.window->AppendToPane(LogPane::Save, "line " + std::to_string(i) + "\n");
      f.window->SetStatusText(1, Gbk("过滤"));
      answer = f.window->AskYesNo(Gbk("再下载？"));
    });
    // Joins only after the question has appeared, so the thread that must answer is never blocked
    // while the worker waits.
    QTRY_VERIFY(!f.prompts.questions.isEmpty());
    worker.join();

    QVERIFY(answer);
    QCOMPARE(f.prompts.questions, QStringList{QStringLiteral("再下载？")});
    // Each appended line ends in a newline, so SkipEmptyParts drops the trailing empty piece and
    // leaves exactly kLines entries.
    const QStringList lines = paneWhenAsked.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), kLines);
    for (int i = 0; i < kLines; ++i) QCOMPARE(lines[i], QStringLiteral("line %1").arg(i));
    QCOMPARE(f.StatusText(1), QStringLiteral("过滤"));
  }

  // A job start on a worker reads the address and kind boxes and saves the window state
  // without waiting for the window's thread; what it wrote shows once that thread runs, as
  // the calls one by one would have left it.
  void aWorkerDoesNotWaitForTheBoxes() {
    MainWindowFixture f;
    f.Open();
    // Unchecking kind 2 gives the expected pattern 1,1,0,1,1,1; processing events first lets the
    // window see the change before the worker reads the boxes.
    f.Kind(2)->setChecked(false);
    QCoreApplication::processEvents();
    std::string address;
    int kinds[6] = {};
    // The flag is atomic because the worker writes it while this thread polls it; shared ownership
    // keeps it alive for the worker's copy.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([&, finished] {
      CGrabberDlg& window = *f.window;
      window.AppendToPane(LogPane::Download, "before\n");
      window.ClearPanes();
      // These lines end in \r\n, yet the checks below expect plain lines separated by \n in the
      // pane.
      for (int i = 0; i < 50; ++i)
        window.AppendToPane(LogPane::Download, "line " + std::to_string(i) + "\r\n");
      window.SetPaneText(LogPane::Save, "x");
      window.AppendToPane(LogPane::Save, "y\n");
      window.SetAddressText("http://a.example/1.htm");
      window.SetAddressText("http://a.example/2.htm");
      // Must return the last address set, 2.htm, even though no events have run to update the box.
      address = window.AddressText();
      window.KindBoxes(kinds);
      window.SaveWindowState();
      window.SetAddressText("http://a.example/3.htm");  // the next job's
      *finished = true;
    });
    // No events run here: a worker that waited for this thread would not finish.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !*finished && std::chrono::steady_clock::now() < deadline;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reads the flag once, so the check below reports how the worker ended before the window was
    // told to finish.
    const bool finishedAlone = *finished;
    if (!finishedAlone) f.window->done(2);  // lets a waiting worker go
    worker.join();
    QVERIFY2(finishedAlone, "the worker waited for the window's thread");

    QCOMPARE(address, std::string("http://a.example/2.htm"));
    QCOMPARE(std::vector<int>(kinds, kinds + 6), (std::vector<int>{1, 1, 0, 1, 1, 1}));
    QTRY_COMPARE(f.AddressBox()->currentText(), QStringLiteral("http://a.example/3.htm"));
    QTRY_COMPARE(f.Pane(ctl::kSavePane), QStringLiteral("xy\n"));
    const QStringList lines = f.Pane(ctl::kDownloadPane).split(QLatin1Char('\n'));
    // Fifty lines, each ending in a newline, split into 50 pieces plus a trailing empty one,
    // giving 51; the "before" line was cleared first.
    QCOMPARE(lines.size(), 51);
    for (int i = 0; i < 50; ++i) QCOMPARE(lines[i], QStringLiteral("line %1").arg(i));
    // The saved address is 2.htm, the state as it stood when SaveWindowState was called, not the
    // later 3.htm.
    QTRY_COMPARE(QString::fromLatin1(StoredWindowState().address),
                 QStringLiteral("http://a.example/2.htm"));
  }

  // Job starts ask for many saves a second. config.ini is written less often, but always
  // ends with the state of the last save asked for, as it stood when it was asked.
  void theLastStateSaveAskedForIsWritten() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    // Sets the global repeat count back even if a check fails.
    auto noSchedule = qScopeGuard([] { g_repeatCount = kNoSchedule; });
    window.SetAddressText("http://a.example/");
    // The first save asked for, holding a.example.
    window.SaveWindowState();
    window.SetAddressText("http://b.example/");
    g_repeatCount = 3;
    // The second save holds b.example and repeat count 3; being the last one asked for, it must be
    // what ends up in the file.
    window.SaveWindowState();
    g_repeatCount = kNoSchedule;
    window.SetAddressText("http://c.example/");  // not saved

    // Waits, because the file may be written some time after the request.
    QTRY_COMPARE(QString::fromLatin1(StoredWindowState().address),
                 QStringLiteral("http://b.example/"));
    QCOMPARE(StoredWindowState().repeatCount, 3);
  }

  // A worker waiting for the window is let go when the window ends, even if the window's
  // thread never gets to its question.
  void endingTheWindowReleasesAWaitingWorker() {
    MainWindowFixture f;
    f.Open();
    f.prompts.answers = {true};
    // -1 means no answer yet; AskYesNo yields 1 or 0.
    auto answer = std::make_shared<std::atomic<int>>(-1);
    CGrabberDlg* window = f.window.get();
    // Detached, so that a worker left waiting fails the test instead of hanging it.
    std::thread([answer, window] { *answer = window->AskYesNo("?") ? 1 : 0; }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // no events meanwhile
    // Ending the window with code 2 must release the worker with a no, even though the queued yes
    // was never used.
    window->done(2);
    QTRY_COMPARE_WITH_TIMEOUT(answer->load(), 0, 2000);
    // The question never reached the prompts.
    QVERIFY(f.prompts.questions.isEmpty());
    QCOMPARE(f.window->AddressText(), std::string());  // on its own thread: still answered
  }

  void savedGeometryWithinItsLimitsIsRestored() {
    const ScreenSize screen = Screen();
    // The cases test each boundary: 868x652 and 3200x2400 are the smallest and largest
    // whole-window sizes accepted, one pixel beyond either is refused, and a corner exactly at the
    // screen's width or height is still accepted while one pixel more is not.
    const struct {
      const char* what;
      WindowRect saved;
      bool applied;
    } cases[] = {
        {"smallest size", {10, 20, 868, 652}, true},
        {"largest size", {0, 0, 3200, 2400}, true},
        {"corner on the screen's far edges", {screen.width, screen.height, 900, 700}, true},
        {"one pixel too narrow", {10, 20, 867, 652}, false},
        {"one pixel too low", {10, 20, 868, 651}, false},
        {"one pixel too wide", {10, 20, 3201, 700}, false},
        {"one pixel too tall", {10, 20, 900, 2401}, false},
        {"left of the screen", {-1, 20, 900, 700}, false},
        {"right of the screen", {screen.width + 1, 20, 900, 700}, false},
        {"below the screen", {10, screen.height + 1, 900, 700}, false},
    };
    QSize unmoved;  // the size of a window that no saved state resized
    {
      MainWindowFixture f;
      QVERIFY(WriteWholeFile(g_configPath, "short", true));  // damaged: the window stays put
      // A window opened from a damaged file keeps the default size, which the refused cases are
      // compared against.
      unmoved = f.Open().frameGeometry().size();
    }
    for (const auto& c : cases) {
      MainWindowFixture f;
      WindowState state;
      state.mainLeft = c.saved.left;
      state.mainTop = c.saved.top;
      state.mainWidth = c.saved.width;
      state.mainHeight = c.saved.height;
      // Only the geometry is set; all other fields keep their default values.
      StoreWindowState(state);
      CGrabberDlg& window = f.Open();
      const QRect saved(c.saved.left, c.saved.top, c.saved.width, c.saved.height);
      if (c.applied) {
        QVERIFY2(window.frameGeometry() == saved, c.what);
      } else {
        // A refused rectangle leaves the window at the default size and away from the saved
        // corner.
        QVERIFY2(window.frameGeometry().size() == unmoved, c.what);
        QVERIFY2(window.pos() != saved.topLeft(), c.what);
      }
    }
  }

  void savedValuesOutOfRangeFallBack() {
    // Skins 0 to 9 and depth indexes 0 to 10 are kept; a larger skin falls back to 9 and a depth
    // outside the range falls back to 0, e.g. 10/11 gives 9/0 and 200/-2 gives 9/0.
    const struct {
      int skin;
      int depth;
      int expectedSkin;
      int expectedDepth;
    } cases[] = {{0, 0, 0, 0},    {9, 10, 9, 10}, {10, 11, 9, 0},
                 {255, -1, 9, 0}, {3, 5, 3, 5},   {200, -2, 9, 0}};
    for (const auto& c : cases) {
      MainWindowFixture f;
      WindowState state;
      // The skin field is a uint8_t, so 255 is the largest value it can carry.
      state.skin = static_cast<uint8_t>(c.skin);
      state.depthIndex = c.depth;
      StoreWindowState(state);
      CGrabberDlg& window = f.Open();
      const QByteArray what = QByteArray::number(c.skin) + "/" + QByteArray::number(c.depth);
      QVERIFY2(window.SkinColour() == QColor(Skins()[c.expectedSkin].colour), what);
      QVERIFY2(window.DepthIndex() == c.expectedDepth, what);
    }
  }

  void savedChoicesAreRestored() {
    MainWindowFixture f;
    WindowState state;
    // floatingShown 0 must hide the floating window even though the fixture shows it before Open.
    state.floatingShown = 0;
    state.floatingLeft = 30;
    state.floatingTop = 40;
    state.autoOpen = 1;
    const int kinds[6] = {1, 0, 1, 0, 0, 1};
    std::copy(kinds, kinds + 6, state.kinds);
    // kRepeatWithoutEnd together with the queue file written below is expected to start timer1
    // with a 500 ms interval.
    state.repeatCount = kRepeatWithoutEnd;
    const std::string address = "http://a.example/" + Gbk("网页");
    // The address field holds GBK bytes; the box must show them decoded to UTF-8.
    std::copy(address.begin(), address.end(), state.address);
    StoreWindowState(state);
    QVERIFY(WriteWholeFile(g_queuePath, "1\x07http://a.example/\x03"));
    f.floatWnd.show();

    CGrabberDlg& window = f.Open();
    QCOMPARE(f.floatWnd.pos(), QPoint(30, 40));
    QVERIFY(!f.floatWnd.isVisible());
    QCOMPARE(g_windowState.floatingShown, 0);
    QVERIFY(!f.MenuItem(cmd::kToggleFloating)->isChecked());
    QVERIFY(f.MenuItem(cmd::kAutoOpen)->isChecked());
    QVERIFY(!f.MenuItem(cmd::kAutoShutdown)->isChecked());
    QCOMPARE(f.AddressBox()->currentText(), Utf8(address));
    int shown[6];
    window.KindBoxes(shown);
    QCOMPARE(std::vector<int>(shown, shown + 6), std::vector<int>(kinds, kinds + 6));
    // A mixed set of kinds leaves both the select-all and select-none options unchecked.
    QVERIFY(!f.Control<QRadioButton>(ctl::kSelectAll)->isChecked());
    QVERIFY(!f.Control<QRadioButton>(ctl::kSelectNone)->isChecked());
    auto* schedule = window.findChild<QTimer*>(QStringLiteral("timer1"));
    QVERIFY(schedule->isActive());
    QCOMPARE(schedule->interval(), 500);

    // Select-all then checks all six boxes.
    QVERIFY(window.OnCommand(cmd::kSelectAll));
    window.KindBoxes(shown);
    QCOMPARE(std::vector<int>(shown, shown + 6), std::vector<int>(6, 1));
  }

  void withoutConfigTheWindowIsCentredWithDefaults() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    const ScreenSize screen = Screen();
    const QRect frame = window.frameGeometry();
    QCOMPARE(frame.size(), QSize(868, 652));
    // Uses integer division, e.g. a screen 1080 pixels high gives (1080 - 652) / 2 = 214.
    QCOMPARE(frame.top(), (screen.height - 652) / 2);
    // The offscreen platform pulls a client area that starts left of its 800-pixel screen
    // back onto it, so the left edge is compared where the window fits.
    if (screen.width >= 868) QCOMPARE(frame.left(), (screen.width - 868) / 2);
    // The defaults are skin 9 and depth index 0, the same fallbacks the range test expects.
    QCOMPARE(window.SkinColour(), QColor(Skins()[9].colour));
    QCOMPARE(window.DepthIndex(), 0);
    QVERIFY(f.Control<QRadioButton>(ctl::kSelectAll)->isChecked());
    QCOMPARE(f.Pane(ctl::kDownloadPane), QStringLiteral("点击“开始”"));
    QVERIFY(f.StatusText(2).startsWith(QStringLiteral("欢迎访问Zanbo工作室网站：")));
    // Without a queue file or a schedule, timer1 stays idle.
    QVERIFY(!window.findChild<QTimer*>(QStringLiteral("timer1"))->isActive());
  }

  void closingSavesWhatTheWindowShows() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    window.move(26, 10);  // bytes that text mode would mangle
    // resize sets the client size; the saved width and height are the frame's, so the expected
    // size is read from frameGeometry just before closing.
    window.resize(900, 700);
    f.floatWnd.PlaceAt(QPoint(50, 60));
    // Sets skin 3 through its command and toggles each of the two menu options once.
    window.OnCommand(cmd::kFirstSkin + 3);
    window.OnCommand(cmd::kAutoOpen);
    window.OnCommand(cmd::kAutoShutdown);
    // Unchecking kind 1 gives the expected 1,0,1,1,1,1.
    f.Kind(1)->setChecked(false);
    f.DepthBox()->setEditText(QStringLiteral("12"));  // no such item: nothing selected
    f.AddressBox()->setEditText(QStringLiteral("http://b.example/"));
    const QSize whole = window.frameGeometry().size();
    window.OnCommand(cmd::kExit);
    f.window.reset();

    const WindowState s = StoredWindowState();
    QCOMPARE(QRect(s.mainLeft, s.mainTop, s.mainWidth, s.mainHeight), QRect(QPoint(26, 10), whole));
    QCOMPARE(QPoint(s.floatingLeft, s.floatingTop), QPoint(50, 60));
    QCOMPARE(s.skin, 3);
    QCOMPARE(s.autoOpen, 1);
    QCOMPARE(std::vector<int>(s.kinds, s.kinds + 6), (std::vector<int>{1, 0, 1, 1, 1, 1}));
    // -1 is what the unmatched depth text is saved as.
    QCOMPARE(s.depthIndex, -1);
    QCOMPARE(QString::fromLatin1(s.address), QStringLiteral("http://b.example/"));
  }

  void everyCommandOfTheMessageMapIsDispatched() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    f.AddressBox()->setEditText(QStringLiteral("www.a.example"));
    // Clears the recorded openings first, so each check sees only what its own command opened.
    auto check = [&](int id) {
      f.desktop.opened.clear();
      QVERIFY2(window.OnCommand(id), qPrintable(QString::number(id)));
    };

    check(cmd::kSelectNone);
    for (int k = 0; k < 6; ++k) QVERIFY(!f.Kind(k)->isChecked());
    QVERIFY(f.Control<QRadioButton>(ctl::kSelectNone)->isChecked());
    QVERIFY(!f.Control<QRadioButton>(ctl::kSelectAll)->isChecked());
    check(cmd::kSelectAll);
    for (int k = 0; k < 6; ++k) QVERIFY(f.Kind(k)->isChecked());
    QVERIFY(!f.Control<QRadioButton>(ctl::kSelectNone)->isChecked());

    // Ten skins, 0 through 9; each is applied and recorded in the global state.
    for (int skin = 0; skin < 10; ++skin) {
      check(cmd::kFirstSkin + skin);
      QCOMPARE(window.SkinColour(), QColor(Skins()[skin].colour));
      QCOMPARE(g_windowState.skin, skin);
    }
    // Two passes: each command toggles, so the first pass turns the options on and the floating
    // window off, and the second reverses both.
    for (bool on : {true, false}) {
      check(cmd::kAutoOpen);
      QCOMPARE(g_windowState.autoOpen, on ? 1 : 0);
      QCOMPARE(f.MenuItem(cmd::kAutoOpen)->isChecked(), on);
      check(cmd::kAutoShutdown);
      QCOMPARE(f.MenuItem(cmd::kAutoShutdown)->isChecked(), on);
      check(cmd::kToggleFloating);
      QCOMPARE(f.floatWnd.isVisible(), !on);
      QCOMPARE(f.MenuItem(cmd::kToggleFloating)->isChecked(), !on);
      // No notification area here: hiding the main window minimises it.
      check(cmd::kToggleMainWindow);
      QCOMPARE(window.isMinimized(), on);
    }

    check(cmd::kBrowseOnline);
    QCOMPARE(f.BrowserAddress(), std::string("http://www.a.example"));
    f.AddressBox()->setEditText(QString());
    check(cmd::kBrowseOnline);
    QCOMPARE(f.BrowserAddress(), std::string("about:blank"));
    f.AddressBox()->setEditText(QStringLiteral("   "));  // rejected: nothing happens
    check(cmd::kBrowseOnline);
    QCOMPARE(f.BrowserAddress(), std::string("about:blank"));

    check(cmd::kViewResults);
    QCOMPARE(f.desktop.opened, QStringList{Utf8(f.SaveFolder() + "/" + Gbk("Zanbo网站保存"))});
    check(cmd::kHelp);
    QCOMPARE(f.desktop.opened, QStringList{Utf8(g_helpPath)});
    check(cmd::kHomePage);
    // The home page command opens exactly one http address.
    QCOMPARE(f.desktop.opened.size(), 1);
    QVERIFY(f.desktop.opened[0].startsWith(QStringLiteral("http://")));

    QVERIFY(WriteWholeFile(g_queuePath, "1\x07http://a.example/\x03"));
    // Stop removes a queue file even when no run is going.
    check(cmd::kStop);
    QVERIFY(!PathExists(g_queuePath));
    check(cmd::kStart);  // the address box is blank: refused
    QCOMPARE(f.Pane(ctl::kDownloadPane), QStringLiteral("不支持的网址！"));

    // Each dialog command blocks until the armed answer rejects the dialog.
    for (int dialog : {cmd::kSettings, cmd::kFilterList}) {
      AnswerModalDialog<QDialog>([](QDialog& d) { d.reject(); });
      check(dialog);
    }
    // These commands count as handled but open nothing.
    for (int id : {cmd::kOtherSoftware1, cmd::kOtherSoftware2, cmd::kOtherSoftware3}) {
      check(id);
      QVERIFY(f.desktop.opened.isEmpty());
    }
    QVERIFY(f.prompts.messages.isEmpty());
    // Ids outside the command map return false.
    for (int unknown : {0, 1000, 40010, 40025, 65530}) QVERIFY(!window.OnCommand(unknown));

    QSignalSpy finished(&window, &QDialog::finished);
    // kOk finishes the dialog with result 1, while exit paths in other tests finish it with 2.
    check(cmd::kOk);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toInt(), 1);
  }

  // The toolbar and the menu bar queue their commands for the window.
  void toolbarAndMenuSendTheirCommands() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    // Both triggers queue their commands, so nothing has opened until events run.
    f.Control<QAction>(cmd::kViewResults)->trigger();
    f.MenuItem(cmd::kFirstSkin + 2)->trigger();
    QVERIFY(f.desktop.opened.isEmpty());
    QTRY_COMPARE(f.desktop.opened.size(), 1);
    QCOMPARE(window.SkinColour(), QColor(Skins()[2].colour));

    QSignalSpy finished(&window, &QDialog::finished);
    // The menu's exit finishes the dialog with result 2.
    f.MenuItem(cmd::kExit)->trigger();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toInt(), 2);
  }

  // The close box with a timed download waiting: "退出程序" (0, and any value but 1) ends
  // the program and takes the floating window along; "最小化到托盘区" hides the window to
  // the notification area, or minimises it where there is none, and the schedule goes on.
  // A double click on the floating window's bars brings it back.
  void theCloseBoxFollowsTheCloseAction_data() {
    QTest::addColumn<int>("closeAction");
    QTest::addColumn<bool>("notificationArea");
    for (bool area : {true, false}) {
      const char* where = area ? "with a notification area" : "without a notification area";
      // Six rows: close actions 0, 1 and 2, each with and without a notification area.
      for (int action : {0, 1, 2}) QTest::addRow("%d, %s", action, where) << action << area;
    }
  }
  void theCloseBoxFollowsTheCloseAction() {
    QFETCH(int, closeAction);
    QFETCH(bool, notificationArea);
    MainWindowFixture f;
    WindowState state;
    // A started timed download with repeat count 3, plus a queue file, makes the schedule active
    // before the close.
    state.repeatCount = 3;
    state.timedStarted = 1;
    StoreWindowState(state);
    QVERIFY(WriteWholeFile(g_queuePath, "1\x07http://a.example/\x03"));
    SettingsRecord settings;
    SetSaveFolder(settings, f.SaveFolder());
    // closeToTray carries the close action; of the three values tested, only 1 keeps the program
    // running.
    settings.closeToTray = static_cast<uint8_t>(closeAction);
    QVERIFY(WriteSettingsRecord(settings));
    f.floatWnd.show();
    CGrabberDlg& window = f.Open(133, notificationArea);
    auto* schedule = window.findChild<QTimer*>(QStringLiteral("timer1"));
    QVERIFY(schedule->isActive());
    QSignalSpy finished(&window, &QDialog::finished);

    // close() takes the same path as a click on the close box.
    window.close();
    if (closeAction != 1) {
      QCOMPARE(finished.size(), 1);
      QCOMPARE(finished[0][0].toInt(), 2);
      QVERIFY(!window.isVisible());
      QVERIFY(!f.floatWnd.isVisible());
      return;
    }
    QCOMPARE(finished.size(), 0);
    QVERIFY(schedule->isActive());
    QVERIFY(f.floatWnd.isVisible());
    if (notificationArea)
      QVERIFY(!window.isVisible());
    else
      QVERIFY(window.isMinimized());

    // A double click at (100,10) on the floating window, given both in its own coordinates and as
    // the matching global point.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(100, 10),
                            QPointF(f.floatWnd.mapToGlobal(QPoint(100, 10))), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.floatWnd, &doubleClick);
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    // Escape is the close box too.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(finished.size(), 0);
    QVERIFY(notificationArea ? !window.isVisible() : window.isMinimized());
  }

  void skinAndKindIconsArePainted() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    window.OnCommand(cmd::kFirstSkin + 6);
    QWidget* client = f.Control<QPlainTextEdit>(ctl::kDownloadPane)->parentWidget();
    const QRgb skin = Skins()[6].colour;
    // (5,600) is a client-area point expected to show plain background in the skin colour.
    QCOMPARE(PixelAt(*client, QPoint(5, 600)), skin);
    for (int k = 0; k < 8; ++k) {
      // Icon rows start at y=132 and are 58 pixels apart, e.g. k=7 gives 538; x=10 at a row's top
      // lies outside the icon's mask, while (26, top+16) lies inside it.
      const int top = 132 + 58 * k;
      QCOMPARE(PixelAt(*client, QPoint(10, top)), skin);  // outside the mask
      QVERIFY2(PixelAt(*client, QPoint(26, top + 16)) != skin, qPrintable(QString::number(k)));
    }
  }

  void withoutToolbarImagesTheToolbarShowsItsCaptions() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open(999);
    auto* toolBar = window.findChild<CSkinToolBar*>();
    QVERIFY(toolBar);
    // Six toolbar actions, each with no icon and a non-empty caption.
    QCOMPARE(toolBar->actions().size(), 6);
    for (QAction* action : toolBar->actions()) {
      QVERIFY(action->icon().isNull());
      QVERIFY(!action->text().isEmpty());
    }
    QCOMPARE(f.Control<QAction>(cmd::kViewResults)->text(), QStringLiteral("查看结果"));
    window.resize(1000, 800);
    QCoreApplication::processEvents();
    QWidget* pane = f.Control<QPlainTextEdit>(ctl::kSavePane);
    // The save pane's bottom edge stops 20 pixels above the bottom of its parent.
    QCOMPARE(pane->geometry().bottom() + 1, pane->parentWidget()->height() - 20);
    f.AddressBox()->setEditText(QStringLiteral("a.example"));
    QVERIFY(window.OnCommand(cmd::kBrowseOnline));
    QCOMPARE(f.BrowserAddress(), std::string("http://a.example"));
  }

  // The limits and the saved size are those of the whole window, frame included.
  void sizeLimitsAreThoseOfTheWholeWindow() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    // The frame's thickness is the whole-window size minus the client size.
    const QSize frame = window.frameGeometry().size() - window.size();
    QVERIFY2(!frame.isEmpty(), "this platform shows no frame: nothing to tell apart");
    QCOMPARE(window.minimumSize() + frame, QSize(868, 652));
    QCOMPARE(window.maximumSize() + frame, QSize(3200, 2400));
    // A resize far below the limit clamps to the smallest whole-window size.
    window.resize(100, 100);
    QCOMPARE(window.frameGeometry().size(), QSize(868, 652));
  }

  void statusBarPartsEndAt100And600() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    window.resize(1000, 800);
    QCoreApplication::processEvents();
    // The status parts are QLabels named statusPart0 to statusPart2.
    auto part = [&](int i) {
      return window.findChild<QLabel*>(QStringLiteral("statusPart%1").arg(i))->geometry();
    };
    // The parts span [0,100), [100,600) and [600, full width).
    QCOMPARE(part(0).left(), 0);
    QCOMPARE(part(0).right() + 1, 100);
    QCOMPARE(part(1).left(), 100);
    QCOMPARE(part(1).right() + 1, 600);
    QCOMPARE(part(2).left(), 600);
    QCOMPARE(part(2).right() + 1,
             window.findChild<QLabel*>(QStringLiteral("statusPart2"))->parentWidget()->width());
  }

  void theToolbarKeepsItsOwnBackground() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    auto* toolBar = window.findChild<CSkinToolBar*>();
    // A pixel three in from the toolbar's top-right corner stands for its background.
    const QRgb standard = PixelAt(*toolBar, QPoint(toolBar->width() - 3, 3));
    window.OnCommand(cmd::kFirstSkin + 6);
    QCoreApplication::processEvents();
    QCOMPARE(PixelAt(*toolBar, QPoint(toolBar->width() - 3, 3)), standard);
    // The pixel also differs from skin 6, so the equality above shows the skin was not painted
    // there.
    QVERIFY(standard != Skins()[6].colour);
  }

  // Both dialogs through the real window's menu, and the next job obeys what they stored.
  void theNextJobObeysTheDialogs() {
    MainWindowFixture f;
    test::TestServer server;
    AddSite(server);
    f.Open();

    // Armed before the trigger: chooses classification by type and saves.
    AnswerModalDialog<CSettingsDlg>([](CSettingsDlg& d) {
      d.findChild<QRadioButton*>(QString::number(settings_ctl::kByType))->click();
      d.findChild<QPushButton*>(QString::number(settings_ctl::kSave))->click();
    });
    f.MenuItem(cmd::kSettings)->trigger();
    // Waits until the stored settings record reports classification by type.
    QTRY_COMPARE(ReadSettingsRecord().classifyByType, 1);

    // Types b.htm into the filter input, adds it with Enter, enables filtering and saves.
    AnswerModalDialog<CFilterDlg>([](CFilterDlg& d) {
      auto* input = d.findChild<QLineEdit*>(QString::number(filter_ctl::kFilterInput));
      input->setFocus();
      QTest::keyClicks(input, QStringLiteral("b.htm"));
      QTest::keyClick(input, Qt::Key_Return);
      d.findChild<QCheckBox*>(QString::number(filter_ctl::kFilterEnable))->click();
      d.findChild<QPushButton*>(QString::number(filter_ctl::kSave))->click();
    });
    f.MenuItem(cmd::kFilterList)->trigger();
    QTRY_VERIFY(PathExists(g_filterPath));

    f.DepthBox()->setCurrentIndex(10);
    f.AddressBox()->setEditText(QString::fromStdString(server.Url("/")));
    f.StartButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, kRunBudgetMs);
    // a.htm is fetched, while b.htm is filtered out before any request is made.
    QCOMPARE(server.RequestCount("/a.htm"), 1);
    QCOMPARE(server.RequestCount("/b.htm"), 0);
    // Saving by type uses another fixed folder name and puts pictures in a picture subfolder, here
    // as 1_p.gif.
    const std::string byType = f.SaveFolder() + "/" + Gbk("Zanbo网站分类");
    QCOMPARE(f.Pane(ctl::kDownloadPane).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("文件保存在：") + Utf8(byType));
    QVERIFY(PathExists(byType + "/a.htm"));
    QVERIFY(PathExists(byType + "/picture/1_p.gif"));
  }

  // Without a program to open folders, "查看结果" names the folder instead of doing nothing.
  void viewResultsWithoutAnOpenerNamesTheFolder() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    // The fake desktop now reports no program for folders; the attempt is still recorded in
    // opened.
    f.desktop.hasOpener = false;
    QVERIFY(window.OnCommand(cmd::kViewResults));
    const QString folder = Utf8(f.SaveFolder() + "/" + Gbk("Zanbo网站保存"));
    QCOMPARE(f.desktop.opened, QStringList{folder});
    // The message names the folder on its own line after the prompt text.
    QCOMPARE(f.prompts.messages,
             QStringList{QStringLiteral("没有可以打开它的程序，请自行打开：\n") + folder});
  }

  // The option buttons show no caption: they and their icons name themselves on hover.
  void optionButtonsAndTheirIconsHaveTips() {
    MainWindowFixture f;
    f.Open();
    const QStringList names = {QStringLiteral("全选"), QStringLiteral("不选"),
                               QStringLiteral("网页"), QStringLiteral("文本"),
                               QStringLiteral("图片"), QStringLiteral("音乐"),
                               QStringLiteral("动画"), QStringLiteral("视频")};
    // Select-all, select-none, then the six kinds, in the order of the icon rows.
    const int ids[8] = {ctl::kSelectAll, ctl::kSelectNone, ctl::kKinds[0], ctl::kKinds[1],
                        ctl::kKinds[2],  ctl::kKinds[3],   ctl::kKinds[4], ctl::kKinds[5]};
    QWidget* client = f.Control<QPlainTextEdit>(ctl::kDownloadPane)->parentWidget();
    for (int k = 0; k < 8; ++k) {
      QCOMPARE(f.Control<QAbstractButton>(ids[k])->toolTip(), names[k]);
      // The centre of row k's icon lies 16 pixels right of and below (10, 132+58k), e.g. k=1 gives
      // (26, 206).
      const QPoint icon(10 + 16, 132 + 58 * k + 16);
      QHelpEvent hover(QEvent::ToolTip, icon, client->mapToGlobal(icon));
      QApplication::sendEvent(client, &hover);
      QTRY_COMPARE(QToolTip::text(), names[k]);
    }
    // y=172 lies between row 0's centre at 148 and row 1's top at 190, so no tip shows there.
    const QPoint between(26, 132 + 40);
    QHelpEvent off(QEvent::ToolTip, between, client->mapToGlobal(between));
    QApplication::sendEvent(client, &off);
    QTRY_VERIFY(QToolTip::text().isEmpty());
  }

  // At the smallest window the welcome line is not cut off: part 1 gives way.
  void theWelcomeLineFitsTheSmallestWindow() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    // The smallest client size the window allows.
    window.resize(window.minimumSize());
    QCoreApplication::processEvents();
    auto* welcome = window.findChild<QLabel*>(QStringLiteral("statusPart2"));
    auto* part1 = window.findChild<QLabel*>(QStringLiteral("statusPart1"));
    QVERIFY(welcome->width() >= welcome->sizeHint().width());
    // Part 1 ends exactly where the welcome part begins, so the lack of room falls on part 1.
    QCOMPARE(part1->geometry().right() + 1, welcome->geometry().left());
    QCOMPARE(welcome->geometry().right() + 1, welcome->parentWidget()->width());
    // Nor is a run's progress line, which takes the part during a run.
    welcome->setText(
        QStringLiteral("网页 120/870 · 文件 3400（失败 2） · 18.4 MB · 2.1 MB/s · 10:42"));
    // sizeHint is read again for the new text without resizing the window.
    QVERIFY(welcome->width() >= welcome->sizeHint().width());
    // The status bar ends at the client's bottom edge: no strip below it.
    QCOMPARE(welcome->parentWidget()->geometry().bottom() + 1,
             welcome->parentWidget()->parentWidget()->height());
  }

  // A message box has a close button only and room for the program's whole title, so the
  // window manager need not shorten it.
  void messageBoxesShowTheWholeTitle() {
    // Uses the real message-box prompts rather than the fixture's recorder, so a QMessageBox
    // really opens.
    MessageBoxPrompts prompts;
    Qt::WindowFlags flags;
    QString title;
    int width = 0;
    int titleWidth = 0;
    // Captures the box's flags, title and widths while it is shown, then closes it.
    AnswerModalDialog<QMessageBox>([&](QMessageBox& box) {
      flags = box.windowFlags();
      title = box.windowTitle();
      width = box.width();
      titleWidth = box.fontMetrics().horizontalAdvance(title);
      box.accept();
    });
    prompts.Message(nullptr, QStringLiteral("好"));
    QCOMPARE(title, QStringLiteral("Zanbo网页下载器3.3"));
    QVERIFY(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The box must be at least 100 pixels wider than its title text.
    QVERIFY2(width >= titleWidth + 100,
             qPrintable(QStringLiteral("%1 %2").arg(width).arg(titleWidth)));
  }
};

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include supplies the
// meta-object code for the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(CGrabberDlgTest)
#include "CGrabberDlg_test.moc"
