// The run's progress in status bar part 2 and the tray tip, through the real main window
// against a loopback site.
#include <QTest>

#include "MainWindowFixture.h"
#include "crawl/CrawlState.h"
#include "persist/UrlListFile.h"
#include "support/TestServer.h"
#include "ui/TrayIcon.h"

using namespace zanbo;
using zanbo::test::MainWindowFixture;

namespace {

constexpr int kRunBudgetMs = 30000;

// Pages whose picture is slow, so that each job lasts long enough to be seen.
void AddSlowSite(test::TestServer& server) {
  for (const char* path : {"/", "/a.htm"}) {
    test::Response page;
    page.contentType = "text/html";
    page.body = "<html><body><a href=\"/a.htm\">A</a><img src=\"/slow.gif\"></body></html>";
    server.Add(path, page);
  }
  test::Response gif;
  gif.contentType = "image/gif";
  gif.body = "GIF89a" + std::string(2000, 'g');
  gif.delayMs = 1500;
  server.Add("/slow.gif", gif);
}

QString Tip(MainWindowFixture& f) { return f.window->findChild<TrayIcon*>()->ToolTip(); }

}  // namespace

class RunProgressViewTest : public QObject {
  Q_OBJECT

 private slots:
  void aCrawlShowsItsProgressAndGivesTheWelcomeLineBack() {
    MainWindowFixture f;
    test::TestServer server;
    AddSlowSite(server);
    f.Open();
    const QString welcome = f.StatusText(2);
    const QString idleTip = Tip(f);
    QVERIFY(welcome.startsWith(QStringLiteral("欢迎访问")));

    f.DepthBox()->setCurrentIndex(1);
    f.AddressBox()->setEditText(QString::fromStdString(server.Url("/")));
    f.StartButton()->click();
    // The start page is saved and its link queued while its picture is still coming.
    QTRY_VERIFY_WITH_TIMEOUT(f.StatusText(2).startsWith(QStringLiteral("网页 1/2 · 文件 ")),
                             kRunBudgetMs);
    QCOMPARE(Tip(f), QStringLiteral("Zanbo网页下载器\n") + f.StatusText(2));
    QVERIFY(f.StatusText(1).isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, kRunBudgetMs);
    QTRY_COMPARE(f.StatusText(2), welcome);
    QCOMPARE(Tip(f), idleTip);
  }

  void aBatchRunSaysWhichAddressOfHowMany() {
    MainWindowFixture f;
    test::TestServer server;
    AddSlowSite(server);
    f.Open();
    const QString welcome = f.StatusText(2);
    QCOMPARE(WriteUrlList(g_queuePath, {server.Url("/"), server.Url("/a.htm")}).status,
             ListWrite::Written);
    f.window->StartBatchRun();
    QTRY_VERIFY_WITH_TIMEOUT(f.StatusText(2).startsWith(QStringLiteral("第1个网址，共2个 · 网页 ")),
                             kRunBudgetMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.StatusText(2).startsWith(QStringLiteral("第2个网址，共2个 · 网页 ")),
                             kRunBudgetMs);
    QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, kRunBudgetMs);
    QTRY_COMPARE(f.StatusText(2), welcome);
  }
};

QTEST_MAIN(RunProgressViewTest)
#include "RunProgressView_test.moc"
