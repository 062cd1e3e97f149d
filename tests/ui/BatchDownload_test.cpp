// The batch and timed downloads through the real main window against a loopback site:
// the toolbar and menu commands, the address-list dialog, the two timers and a restart.
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "UrlListFixture.h"
#include "crawl/CrawlState.h"
#include "persist/Schedule.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/TestServer.h"

using namespace zanbo;
using namespace zanbo::test;

namespace {

constexpr int kRunBudgetMs = 30000;

void AddPages(TestServer& server) {
  for (const char* path : {"/a.htm", "/b.htm"}) {
    Response page;
    page.contentType = "text/html";
    page.body = "<html><body><a href=\"/\">home</a></body></html>";
    server.Add(path, page);
  }
}

QTimer* Timer(CGrabberDlg& window, int id) {
  return window.findChild<QTimer*>(QStringLiteral("timer%1").arg(id));
}

QString Url(const TestServer& server, const char* path) {
  return QString::fromStdString(server.Url(path));
}

}  // namespace

class BatchDownloadTest : public QObject {
  Q_OBJECT

 private slots:
  // A batch from the toolbar runs its list once and deletes it; a restart then finds no
  // schedule and downloads nothing.
  void batchRunsTheListOnceAndLeavesNoSchedule() {
    MainWindowFixture f;
    TestServer server;
    AddPages(server);
    CGrabberDlg& window = f.Open();
    WhenListDialogOpens([&](CUrlListDlg& dialog) {
      QVERIFY(!Field(dialog, CUrlListDlg::kRepeatCountId)->isEnabled());
      SetRows(dialog, {Url(server, "/a.htm"), Url(server, "/b.htm")});
      dialog.accept();
    });
    f.AddressBox()->setEditText(QStringLiteral("www.typed.example"));
    f.Control<QAction>(cmd::kBatchDownload)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount("/b.htm") == 1 && !g_jobRunning, kRunBudgetMs);
    // The box showed each address of the list and shows what it held before the run again.
    QTRY_COMPARE(f.AddressBox()->currentText(), QStringLiteral("www.typed.example"));
    QCOMPARE(server.RequestCount("/a.htm"), 1);
    QCOMPARE(server.RequestCount("/"), 0);
    QVERIFY(!PathExists(g_queuePath));
    QCOMPARE(g_repeatCount.load(), kNoSchedule);
    QVERIFY(!Timer(window, 1)->isActive());
    QTRY_VERIFY(f.Pane(ctl::kDownloadPane).contains(QStringLiteral("共下载了2个网页")));

    // A command while a run is on does nothing: no dialog opens.
    bool opened = false;
    QPointer<QTimer> watch = WhenListDialogOpens([&](CUrlListDlg& dialog) {
      opened = true;
      dialog.reject();
    });
    g_jobRunning = true;
    QVERIFY(window.OnCommand(cmd::kBatchDownload));
    QVERIFY(window.OnCommand(cmd::kTimedDownload));
    g_jobRunning = false;
    delete watch;
    QVERIFY(!opened);

    f.window.reset();
    CGrabberDlg& again = f.Open();
    QVERIFY(!Timer(again, 1)->isActive());
    QTest::qWait(700);
    QCOMPARE(server.RequestCount("/a.htm"), 1);
  }

  // A timed download of two runs from the menu, starting at once: the first run, the runs
  // left and the countdown in the status bar; closed and started again, the program runs
  // the last one and the schedule ends with it.
  void timedDownloadRunsOnScheduleAndResumesAfterARestart() {
    MainWindowFixture f;
    TestServer server;
    AddPages(server);
    CGrabberDlg& window = f.Open();
    WhenListDialogOpens([&](CUrlListDlg& dialog) {
      SetRows(dialog, {Url(server, "/a.htm")});
      Field(dialog, CUrlListDlg::kRepeatCountId)->setText(QStringLiteral("2"));
      dialog.accept();
    });
    f.MenuItem(cmd::kTimedDownload)->trigger();
    QTRY_VERIFY(Timer(window, 1)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount("/a.htm") == 1, kRunBudgetMs);
    QCOMPARE(f.StatusText(0), QStringLiteral("定时下载还剩：1次"));
    QVERIFY2(f.StatusText(1).startsWith(QStringLiteral("下次下载还有：0小时")),
             qPrintable(f.StatusText(1)));
    QCOMPARE(Timer(window, 1)->interval(), 60000);
    QVERIFY(Timer(window, 2)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, kRunBudgetMs);
    QVERIFY(PathExists(g_queuePath));  // kept for the last run

    f.window.reset();
    QCOMPARE(g_repeatCount.load(), 1);
    CGrabberDlg& again = f.Open();
    QVERIFY(Timer(again, 1)->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount("/a.htm") == 2, kRunBudgetMs);
    QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, kRunBudgetMs);
    QVERIFY(!PathExists(g_queuePath));
    QCOMPARE(g_repeatCount.load(), kNoSchedule);
    QVERIFY(!Timer(again, 1)->isActive());
    QCOMPARE(f.StatusText(0), QString());
    QCOMPARE(f.StatusText(1), QString());
  }

  // A schedule tick that falls due while the batch dialog is open waits for it, and Start
  // does nothing meanwhile: no run reads the list that the dialog then rewrites.
  void noRunStartsWhileTheListDialogIsOpen() {
    MainWindowFixture f;
    TestServer server;
    AddPages(server);
    CGrabberDlg& window = f.Open();
    QVERIFY(WriteWholeFile(g_queuePath, "1\x07" + server.Url("/a.htm") + "\x03"));
    g_repeatCount = kRepeatWithoutEnd;
    g_repeatInterval = 60;
    g_timedStarted = true;
    window.SetTimer(1, 100);
    window.SetAddressText(server.Url("/b.htm"));
    WhenListDialogOpens([&](CUrlListDlg& dialog) {
      auto close = qScopeGuard([&] { dialog.reject(); });  // also when a check fails
      QTest::qWait(400);
      QVERIFY(window.OnCommand(cmd::kStart));
      QVERIFY(!g_jobRunning);
      SetRows(dialog, {Url(server, "/b.htm")});
      close.dismiss();
      dialog.accept();
    });
    f.Control<QAction>(cmd::kBatchDownload)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount("/b.htm") == 1 && !g_jobRunning, kRunBudgetMs);
    QCOMPARE(server.RequestCount("/a.htm"), 0);
    QCOMPARE(Timer(window, 1)->interval(), 60000);  // the held tick came after the dialog
  }

  // A download that a browser page asks for is offered to the grabber as a drop is.
  void aBrowserDownloadIsOfferedAsADrop() {
    MainWindowFixture f;
    TestServer server;
    AddPages(server);
    f.Open();
    emit f.browser.downloadOffered(Url(server, "/a.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount("/a.htm") == 1 && !g_jobRunning, kRunBudgetMs);
    QCOMPARE(server.RequestCount("/"), 0);
  }

  // Cancelling the timed dialog leaves no schedule, even after a refused interval.
  void cancellingTheTimedDialogClearsTheSchedule() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    g_repeatCount = 3;
    WhenListDialogOpens([&](CUrlListDlg& dialog) {
      SetRows(dialog, {QStringLiteral("http://a.example/")});
      Field(dialog, CUrlListDlg::kDaysId)->setText(QStringLiteral("11"));
      dialog.accept();
      QCOMPARE(g_repeatCount.load(), kRepeatWithoutEnd);
      dialog.reject();
    });
    QVERIFY(window.OnCommand(cmd::kTimedDownload));
    QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("输入的时间有误！不要大于10天")});
    QCOMPARE(g_repeatCount.load(), kNoSchedule);
    QVERIFY(!Timer(window, 1)->isActive());
  }
};

QTEST_MAIN(BatchDownloadTest)
#include "BatchDownload_test.moc"
