// The menus' items and the commands about the program and its maker: the update check, the
// about box, the contact window, the system menu and the tray menu.
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "MainWindowFixture.h"
#include "crawl/CrawlState.h"
#include "platform/Thread.h"
#include "support/TestServer.h"
#include "ui/MainMenuBar.h"
#include "ui/MakerInfoDlg.h"
#include "ui/TrayIcon.h"

using namespace zanbo;
using zanbo::test::MainWindowFixture;

namespace {

// The update check asks for this exact path and query, so each reply is registered under it and
// requests are counted by it.
const std::string kQuery = "/checkversion.asp?filename=zanbo_check&version=3.3&skin=9";

void PointUpdatesAt(const test::TestServer& server) {
  const std::string url = server.Url("/");
  setenv("ZANBO_UPDATE_SERVER", url.substr(7, url.size() - 8).c_str(), 1);
}

// Lists each item as its caption, a space and its object name. The object name is the command id,
// since controls are looked up by QString::number(id). Separators become "-", so both order and
// dividers are compared.
QStringList Items(const QMenu& menu) {
  QStringList items;
  for (QAction* a : menu.actions())
    items << (a->isSeparator() ? QStringLiteral("-")
                               : a->text() + QLatin1Char(' ') + a->objectName());
  return items;
}

// Joins the text of every label in the box, one per line, so that a single contains() can search
// them all and a failure can print them all.
QString Texts(const QWidget& box) {
  QStringList texts;
  for (QLabel* label : box.findChildren<QLabel*>()) texts << label->text();
  return texts.join(QLatin1Char('\n'));
}

}  // namespace

class MakerCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test slot. It clears the update server, which belongs to a test server that
  // is already gone, and the job flag that the update test sets, so neither leaks into the next
  // test.
  void cleanup() {
    unsetenv("ZANBO_UPDATE_SERVER");
    g_jobRunning = false;
  }

  // Checks the four top menus of the bar, the items of the first and fourth menus, and the tray
  // menu. The tray's exit item carries id 1, the command that the next test triggers through
  // cmd::kOk.
  void theMenusHoldTheirItemsInOrder() {
    MainWindowFixture f;
    f.Open();
    auto* bar = f.window->findChild<MainMenuBar*>();
    QStringList menus;
    for (QAction* a : bar->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{QStringLiteral("系统"), QStringLiteral("设置"),
                                 QStringLiteral("高级"), QStringLiteral("Zanbo系列软件")}));
    QCOMPARE(
        Items(*bar->actions()[0]->menu()),
        (QStringList{QStringLiteral("显示/隐藏悬浮窗 40008"), QStringLiteral("隐藏主窗口 40009"),
                     QStringLiteral("-"), QStringLiteral("退出 40007")}));
    QCOMPARE(Items(*bar->actions()[3]->menu()),
             (QStringList{QStringLiteral("检查更新 32776"), QStringLiteral("教程 40022"),
                          QStringLiteral("-"), QStringLiteral("联系方式 32771"),
                          QStringLiteral("Zanbo工作室网站 40001"), QStringLiteral("-"),
                          QStringLiteral("关于Zanbo软件 32777")}));
    // Only the three toggles carry check marks.
    QStringList checkable;
    // Searches every action under the bar, including those in submenus, so the sorted list proves
    // that exactly these three ids are checkable.
    for (QAction* a : bar->findChildren<QAction*>())
      if (a->isCheckable()) checkable << a->objectName();
    checkable.sort();
    QCOMPARE(checkable, (QStringList{QStringLiteral("40004"), QStringLiteral("40005"),
                                     QStringLiteral("40008")}));

    QMenu& tray = f.window->findChild<TrayIcon*>()->Menu();
    QCOMPARE(Items(tray),
             (QStringList{QStringLiteral("显示/隐藏 40009"), QStringLiteral("悬浮窗 40008"),
                          QStringLiteral("-"), QStringLiteral("退出 1")}));
  }

  // Starts from a shown floating window with state 1, so the tray command has something to hide.
  // QTRY waits because the hiding may go through the event loop. Emitting aboutToShow makes the
  // tray refresh its check mark from the state, as it would before opening.
  void theTrayMenuTogglesTheFloatingWindowAndExits() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    f.floatWnd.show();
    g_windowState.floatingShown = 1;
    QMenu& tray = window.findChild<TrayIcon*>()->Menu();
    QAction* floating = tray.findChild<QAction*>(QString::number(cmd::kToggleFloating));
    floating->trigger();
    QTRY_VERIFY(!f.floatWnd.isVisible());
    QVERIFY(!f.MenuItem(cmd::kToggleFloating)->isChecked());
    emit tray.aboutToShow();
    QVERIFY(!floating->isChecked());

    // The exit item ends the dialog through finished with result 1, which the spy captures.
    QSignalSpy finished(&window, &QDialog::finished);
    tray.findChild<QAction*>(QString::number(cmd::kOk))->trigger();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toInt(), 1);
  }

  void theUpdateCheckAnswersThroughTheWindow() {
    test::TestServer server;
    PointUpdatesAt(server);
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    test::Response none;
    none.body = "zanboupdatecheck33001 no newer version";
    server.Add(kQuery, none);

    // While a job runs, the command still counts as handled (true), but no worker thread is
    // started.
    g_jobRunning = true;  // nothing at all while a job runs
    QVERIFY(window.OnCommand(cmd::kUpdateCheck));
    QCOMPARE(RunningWorkerThreads(), 0);
    g_jobRunning = false;

    // The first reply leads to the "no newer version" message and exactly one request.
    window.OnCommand(cmd::kUpdateCheck);
    QTRY_COMPARE(f.prompts.messages, QStringList{QStringLiteral("目前暂时没有新版本！")});
    QCOMPARE(server.RequestCount(kQuery), 1);

    test::Response offer;
    offer.body = "ZANBOUPDATECHECK34127 version 3.4 is out";
    server.Add(kQuery, offer);
    // Queues a yes before the check, so the upgrade question returns true and the download address
    // is handed to the desktop.
    f.prompts.answers = {true};
    // Waits until the first check's thread has ended before the second check starts.
    QTRY_VERIFY(WaitForWorkerThreads(0));
    window.OnCommand(cmd::kUpdateCheck);
    QTRY_COMPARE(f.desktop.opened.size(), 1);
    QCOMPARE(f.prompts.questions, QStringList{QStringLiteral("发现新版本，是否要升级？")});
    QCOMPARE(
        f.desktop.opened[0],
        QString::fromStdString(server.Url("/download.asp?filename=zanbo_last&from=zanbosoft3.3")));
  }

  // The check still waits for the server when the window ends: it never reaches the window.
  void closingTheWindowAbandonsACheckUnderWay() {
    test::TestServer server;
    PointUpdatesAt(server);
    test::Response hang;
    hang.hang = true;
    server.Add(kQuery, hang);
    MainWindowFixture f;
    f.Open().OnCommand(cmd::kUpdateCheck);
    QTRY_COMPARE(server.RequestCount(kQuery), 1);
    f.window.reset();
    QVERIFY(WaitForWorkerThreads(5000));
    QVERIFY(f.prompts.messages.isEmpty());
  }

  // Each row names a command, whether it goes through the system menu, and the object name of the
  // box it should open. Per the rows, 16 and 31 open the about box, while 32 and 15 open nothing.
  void aboutAndContactShowTheProgramAndItsMaker_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("systemMenu");
    QTest::addColumn<QString>("name");
    QTest::newRow("about") << cmd::kAbout << false << QStringLiteral("about");
    QTest::newRow("contact") << cmd::kContact << false << QStringLiteral("contact");
    QTest::newRow("system command 16") << 16 << true << QStringLiteral("about");
    QTest::newRow("system command 31") << 31 << true << QStringLiteral("about");
    QTest::newRow("system command 32") << 32 << true << QString();
    QTest::newRow("system command 15") << 15 << true << QString();
  }
  // System commands return nothing to check, while menu commands must report that they were
  // handled. The box must be visible and modal. Its labels must show the version, the current data
  // folder and a web address. After accept it must disappear, and QTRY waits for its removal
  // through the event loop.
  void aboutAndContactShowTheProgramAndItsMaker() {
    QFETCH(int, command);
    QFETCH(bool, systemMenu);
    QFETCH(QString, name);
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    if (systemMenu)
      window.OnSysCommand(command);
    else
      QVERIFY(window.OnCommand(command));
    auto* box = window.findChild<MakerInfoDlg*>();
    if (name.isEmpty()) {
      QVERIFY(!box);
      return;
    }
    QVERIFY(box);
    QCOMPARE(box->objectName(), name);
    QVERIFY(box->isVisible());
    QVERIFY(box->isModal());
    const QString texts = Texts(*box);
    QVERIFY2(texts.contains(QStringLiteral("3.3")), qPrintable(texts));
    QVERIFY2(texts.contains(QString::fromStdString(g_dataFolder)), qPrintable(texts));
    QVERIFY2(texts.contains(QStringLiteral("http://")), qPrintable(texts));
    box->accept();
    QTRY_VERIFY(!window.findChild<MakerInfoDlg*>());
  }

  // The window's system menu holds a single item, system command 16, and triggering it opens the
  // box named "about".
  void theSystemMenuOffersTheAboutBox() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    auto* menu = window.findChild<QMenu*>(QStringLiteral("systemMenu"));
    QVERIFY(menu);
    QCOMPARE(Items(*menu), QStringList{QStringLiteral("关于 Zanbo网页下载(&A)... 16")});
    menu->actions()[0]->trigger();
    QVERIFY(window.findChild<MakerInfoDlg*>(QStringLiteral("about")));
  }
};

// Creates the application object and runs every private slot in turn. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MakerCommandsTest)
#include "MakerCommands_test.moc"
