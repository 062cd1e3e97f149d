// The browser window on the real web engine, against pages of the loopback server.
#include "ui/browser/CBrowserDlg.h"

#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <string>

#include "support/TestServer.h"
#include "ui/GbkText.h"
#include "ui/Prompts.h"
#include "ui/browser/CBrowserPage.h"
#include "ui/browser/LoopbackOnlyEngine.h"

namespace zanbo::test {
namespace {

// Every wait on the engine has this budget and fails the test when it runs out.
constexpr int kBudgetMs = 30000;

// Stands in for the desktop's handler of a scheme.
class DesktopCatcher : public QObject {
  Q_OBJECT

 public slots:
  // QDesktopServices calls a handler slot by name, so this slot is registered as "Open" and only
  // records the URL it would have opened.
  void Open(const QUrl& url) { opened << url; }

 public:
  QList<QUrl> opened;
};

// Records messages and answers no to every question without showing anything.
class RecordingPrompts : public Prompts {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  bool AskYesNo(QWidget*, const QString&) override { return false; }
  QStringList messages;
};

// Turns UTF-8 literals into QStrings, so Chinese captions in the source compare with what the tabs
// show.
QStringList Texts(std::initializer_list<const char*> utf8) {
  QStringList texts;
  for (const char* text : utf8) texts << QString::fromUtf8(text);
  return texts;
}

// Declares UTF-8 in the content type so the engine decodes the Chinese titles correctly.
Response Page(const std::string& title, const std::string& body = {}) {
  return Response{
      .contentType = "text/html; charset=utf-8",
      .body = "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>"};
}

// A link that covers the whole page, so that a click anywhere follows it; the click titles
// the page "点" first.
Response LinkPage(const std::string& title, const std::string& href,
                  const std::string& target = "_self") {
  // The fixed, full-viewport anchor makes any click land on the link. Its onclick retitles the
  // page before navigation, so ClickLink sees a caption change even when the link is ignored or
  // handled elsewhere.
  return Page(title, "<a href='" + href + "' target='" + target +
                         "' onclick=\"document.title='点'\" "
                         "style='position:fixed;inset:0'>link</a>");
}

struct BrowserFixture {
  // Serves /p1 to /p3 titled 页1 to 页3. The window size gives ClickLink a page with area to click
  // in.
  BrowserFixture() {
    KeepWebEngineOnLoopback();
    for (int i = 1; i <= 3; ++i)
      server.Add("/p" + std::to_string(i), Page("页" + std::to_string(i)));
    browser.resize(800, 600);
  }

  QString Url(const std::string& path) const { return QString::fromStdString(server.Url(path)); }
  // Controls are found by object names, which hold their control ids.
  QTabBar* Tabs() const { return browser.findChild<QTabBar*>(QStringLiteral("1012")); }
  QComboBox* AddressBox() const { return browser.findChild<QComboBox*>(QStringLiteral("1040")); }
  QStringList Captions() const {
    QStringList captions;
    for (int i = 0; i < Tabs()->count(); ++i) captions << Tabs()->tabText(i);
    return captions;
  }
  QStringList Addresses() const {
    QStringList addresses;
    // The pages form a list chained through next from FirstPage, so this gives them in tab order.
    for (CBrowserPage* page = browser.FirstPage(); page; page = page->next)
      addresses << page->address;
    return addresses;
  }
  // OpenInBrowser takes GBK text, so the URL is converted first.
  void Open(const std::string& path) { browser.OpenInBrowser(ToGbk(Url(path))); }
  // Return in the address box submits the text, as a user would.
  void Type(const QString& text) {
    AddressBox()->setEditText(text);
    QTest::keyClick(AddressBox(), Qt::Key_Return);
  }
  void Select(int index) { Tabs()->setCurrentIndex(index); }
  void CloseTab() { browser.findChild<QToolButton*>(QStringLiteral("1046"))->click(); }
  // Clicks the middle of the current page, as a user following its link, until its caption
  // changes: a page takes clicks only once it is laid out, which a busy machine delays.
  bool ClickLink() {
    // The tab index is fixed before the loop, so a caption change is checked on the same tab the
    // click was aimed at.
    const int tab = Tabs()->currentIndex();
    const QString before = Tabs()->tabText(tab);
    QDeadlineTimer deadline(kBudgetMs);
    while (!deadline.hasExpired()) {
      // The page's only direct child widget is its view. Input goes to the view's focus proxy when
      // there is one.
      QWidget* view =
          browser.CurrentPage()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      QWidget* target = view->focusProxy() ? view->focusProxy() : view;
      QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
      // After each click, polls up to 10 times 50 ms (0.5 s) for the caption to change. Otherwise
      // it clicks again until the 30 s budget runs out.
      for (int i = 0; i < 10 && Tabs()->tabText(tab) == before; ++i) QTest::qWait(50);
      if (Tabs()->tabText(tab) != before) return true;
    }
    return false;
  }

  // The browser is declared last, so it is destroyed before the server and the prompts it refers
  // to.
  RecordingPrompts prompts;
  TestServer server;
  CBrowserDlg browser{prompts, QStringLiteral(ZANBO_WEBENGINE_PLUGIN)};
};

}  // namespace

class CBrowserDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the flags already set, whether the program runs as root, and the expected
  // result. "--disable-gpu" is always added, and "--no-sandbox" only for root. Flags already
  // present are not repeated, surrounding spaces are trimmed, and a flag counts only as a whole
  // word, so "--no-sandbox-x" is not taken for "--no-sandbox".
  void chromiumFlags_data() {
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("flags");
    QTest::newRow("user") << QByteArray() << false << QByteArray("--disable-gpu");
    QTest::newRow("root") << QByteArray() << true << QByteArray("--disable-gpu --no-sandbox");
    QTest::newRow("user keeps own")
        << QByteArray(" --lang=zh ") << false << QByteArray("--lang=zh --disable-gpu");
    QTest::newRow("root, already there") << QByteArray("--no-sandbox --disable-gpu") << true
                                         << QByteArray("--no-sandbox --disable-gpu");
    QTest::newRow("user, a longer flag is not ours")
        << QByteArray("--no-sandbox-x") << false << QByteArray("--no-sandbox-x --disable-gpu");
  }
  void chromiumFlags() {
    QFETCH(QByteArray, existing);
    QFETCH(bool, root);
    QFETCH(QByteArray, flags);
    QCOMPARE(ChromiumFlags(existing, root), flags);
  }

  // Chromium would end the whole program over a missing helper or resource file.
  void anEngineThatCannotStartSaysSoAndShowsNothing_data() {
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    const QString plugin = QStringLiteral(ZANBO_WEBENGINE_PLUGIN);
    QTest::newRow("no plugin") << QStringLiteral("/nonexistent/zanbo-webengine.so") << QByteArray()
                               << QByteArray();
    QTest::newRow("no helper program")
        << plugin << QByteArray("QTWEBENGINEPROCESS_PATH") << QByteArray("/nonexistent");
    QTest::newRow("no resources") << plugin << QByteArray("QTWEBENGINE_RESOURCES_PATH")
                                  << QByteArray("/nonexistent");
  }
  void anEngineThatCannotStartSaysSoAndShowsNothing() {
    QFETCH(QString, plugin);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    if (!variable.isEmpty()) qputenv(variable.constData(), value);
    // Unsets the variable on every exit from the slot, including a failed check, which returns
    // early.
    auto restore = qScopeGuard([&] {
      if (!variable.isEmpty()) qunsetenv(variable.constData());
    });
    // The environment is set up at program start, never later: crawl threads may read it.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    RecordingPrompts prompts;
    CBrowserDlg browser(prompts, plugin);
    browser.OpenInBrowser("http://127.0.0.1:9/");
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), flags);
    // One message explains the failure; the window stays hidden and holds no pages.
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(!browser.isVisible());
    QCOMPARE(browser.PageCount(), 0);
  }

  void openInBrowserShowsTheAddressInOnePage() {
    BrowserFixture f;
    QVERIFY(!f.browser.isVisible());
    // An empty address opens one blank page, without setting the reuse flag.
    f.browser.OpenInBrowser("");
    QVERIFY(f.browser.isVisible());
    QCOMPARE(f.Addresses(), QStringList{QStringLiteral("about:blank")});
    QCOMPARE(f.AddressBox()->currentText(), QStringLiteral("about:blank"));
    QVERIFY(!f.browser.ReuseFlag());
    f.Open("/p1");
    QCOMPARE(f.browser.PageCount(), 1);
    QCOMPARE(f.AddressBox()->currentText(), f.Url("/p1"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页1"}), kBudgetMs);
    QVERIFY(f.prompts.messages.isEmpty());

    // Enter outside the address box neither closes nor opens anything.
    QTest::keyClick(f.Tabs(), Qt::Key_Return);
    QTest::keyClick(&f.browser, Qt::Key_Enter);
    QVERIFY(f.browser.isVisible());
    QCOMPARE(f.browser.PageCount(), 1);

    // The action loads its fixed home address into the current page, so the count stays at one.
    f.browser.findChild<QAction*>(QStringLiteral("1045"))->trigger();
    QCOMPARE(f.AddressBox()->currentText(), QStringLiteral("www.zanbo.example"));
    QCOMPARE(f.Addresses(), Texts({"www.zanbo.example"}));
    QCOMPARE(f.browser.PageCount(), 1);
  }

  // The reuse flag (set by closing the last tab) sends the first address into the blank
  // tab; the next opens a tab after the selected one, captioned until its title arrives.
  void typedAddressesOpenTabsAfterTheSelectedOne() {
    // The 1.5 s delay keeps the second tab on its placeholder caption long enough to check it.
    BrowserFixture f;
    f.server.Add("/slow", Response{.contentType = "text/html; charset=utf-8",
                                   .body = "<title>慢</title>",
                                   .delayMs = 1500});
    f.Open("/p1");
    // Closing the only tab leaves a blank tab and sets the reuse flag, so the next typed address
    // loads into it (still one page) and clears the flag.
    f.CloseTab();
    QVERIFY(f.browser.ReuseFlag());
    QCOMPARE(f.Captions(), QStringList{QStringLiteral("about:blank")});

    f.Type(f.Url("/p1"));
    QCOMPARE(f.browser.PageCount(), 1);
    QVERIFY(!f.browser.ReuseFlag());
    f.Type(f.Url("/slow"));
    QCOMPARE(f.browser.PageCount(), 2);
    QCOMPARE(f.AddressBox()->currentText(), f.Url("/slow"));
    QCOMPARE(f.Tabs()->currentIndex(), 1);
    QCOMPARE(f.Tabs()->tabText(1), QStringLiteral("空白页"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页1", "慢"}), kBudgetMs);
    // A new tab goes right after the selected one: /p3 follows /slow at index 2. After selecting
    // index 0, /p2 goes in at index 1 and is selected, giving p1, p2, slow, p3.
    f.Type(f.Url("/p3"));

    f.Select(0);
    f.Type(f.Url("/p2"));
    QCOMPARE(f.Tabs()->currentIndex(), 1);
    QCOMPARE(f.Addresses(),
             (QStringList{f.Url("/p1"), f.Url("/p2"), f.Url("/slow"), f.Url("/p3")}));
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页1", "页2", "慢", "页3"}), kBudgetMs);
  }

  // Empty addresses open blank tabs. Starting from one page, kMaxPages - 1 more reach the limit,
  // and the address typed after that opens nothing.
  void twentyTabsAreTheLimit() {
    BrowserFixture f;
    f.browser.OpenInBrowser("");
    for (int i = 1; i < CBrowserDlg::kMaxPages; ++i) f.Type(QString());
    QCOMPARE(f.browser.PageCount(), CBrowserDlg::kMaxPages);
    f.Type(f.Url("/p1"));
    QCOMPARE(f.browser.PageCount(), CBrowserDlg::kMaxPages);
    QCOMPARE(f.Tabs()->count(), CBrowserDlg::kMaxPages);
    QVERIFY(!f.Addresses().contains(f.Url("/p1")));
  }

  // Each row gives how many tabs to open, which one to close, the addresses left and the index
  // then selected. Entries starting with "/" become server URLs; about:blank stays as written.
  void closingATab_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("closed");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");
    QTest::newRow("the only tab stays, blank") << 1 << 0 << Texts({"about:blank"}) << 0;
    QTest::newRow("the first: its follower moves in") << 3 << 0 << Texts({"/p2", "/p3"}) << 0;
    QTest::newRow("a middle one: the one before") << 3 << 1 << Texts({"/p1", "/p3"}) << 0;
    QTest::newRow("the last: the one before") << 3 << 2 << Texts({"/p1", "/p2"}) << 1;
  }
  void closingATab() {
    QFETCH(int, tabs);
    QFETCH(int, closed);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    BrowserFixture f;
    f.Open("/p1");
    // Each typed address opens after the selected tab, which is always the newest, so the tabs are
    // /p1 to /pN in order.
    for (int i = 2; i <= tabs; ++i) f.Type(f.Url("/p" + std::to_string(i)));
    f.Select(closed);
    f.CloseTab();

    QStringList expected;
    for (const QString& path : left)
      expected << (path.startsWith(u'/') ? f.Url(path.toStdString()) : path);
    QCOMPARE(f.Addresses(), expected);
    QCOMPARE(f.browser.PageCount(), left.size());
    QCOMPARE(f.Tabs()->count(), left.size());
    QCOMPARE(f.Tabs()->currentIndex(), selected);
    QCOMPARE(f.browser.CurrentPage()->address, expected[selected]);
    QVERIFY(f.browser.CurrentPage()->isVisible());
    // Only closing the last remaining tab sets the reuse flag; in that row the address box is not
    // checked.
    QCOMPARE(f.browser.ReuseFlag(), tabs == 1);
    if (tabs > 1) QCOMPARE(f.AddressBox()->currentText(), expected[selected]);
  }

  // Titles that arrive after tabs were inserted and closed in front of their page.
  void titlesLandOnTheirOwnTabs() {
    // Trace: [p1, slow]; select 0 and type /p2 gives [p1, p2, slow]; select 0 and close gives [p2,
    // slow]. The title that arrives 2 s later must land on tab 1, even though the slow page's
    // index moved twice.
    BrowserFixture f;
    f.server.Add("/slow", Response{.contentType = "text/html; charset=utf-8",
                                   .body = "<title>慢</title>",
                                   .delayMs = 2000});
    f.Open("/p1");
    f.Type(f.Url("/slow"));
    f.Select(0);
    f.Type(f.Url("/p2"));  // in front of the slow page
    f.Select(0);
    f.CloseTab();  // and its first tab gone
    QCOMPARE(f.Addresses(), (QStringList{f.Url("/p2"), f.Url("/slow")}));
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页2", "慢"}), kBudgetMs);
  }

  // A page that moves on by itself keeps the address it was given.
  void switchingTabsShowsEachPagesOwnAddress() {
    BrowserFixture f;
    // The script moves the page on to /p3, so its caption becomes 页3 while its address stays
    // /moves. The 0, 1, 0 selections check that switching back restores each tab's own address and
    // shows its page.
    f.server.Add("/moves", Page("走", "<script>location.href='/p3'</script>"));
    f.Open("/moves");
    f.Type(f.Url("/p2"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页3", "页2"}), kBudgetMs);
    for (int tab : {0, 1, 0}) {
      f.Select(tab);
      QCOMPARE(f.AddressBox()->currentText(), f.Addresses()[tab]);
      QCOMPARE(f.browser.CurrentPage()->isVisible(), true);
    }
    QCOMPARE(f.AddressBox()->currentText(), f.Url("/moves"));
  }

  // Each row gives a link href and whether following it hides the browser. Only "app:ok" hides it,
  // in any letter case; another app: command is taken but does nothing visible.
  void appCommands_data() {
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("hides");
    QTest::newRow("app:ok") << QStringLiteral("app:ok") << true;
    QTest::newRow("any case") << QStringLiteral("APP:Ok") << true;
    QTest::newRow("another command") << QStringLiteral("app:other") << false;
  }
  void appCommands() {
    QFETCH(QString, href);
    QFETCH(bool, hides);
    BrowserFixture f;
    f.server.Add("/app", LinkPage("命令", href.toStdString()));
    f.Open("/p1");
    f.Type(f.Url("/app"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页1", "命令"}), kBudgetMs);
    // When the window does not hide, one second passes before checking that it stayed up. Either
    // way the caption 点 shows the click arrived but nothing loaded, and the page count stays at
    // two. Opening another address shows the window again with the count still at two.
    QVERIFY(f.ClickLink());
    if (hides) {
      QTRY_VERIFY_WITH_TIMEOUT(!f.browser.isVisible(), kBudgetMs);
    } else {
      QTest::qWait(1000);
      QVERIFY(f.browser.isVisible());
    }
    QCOMPARE(f.Captions(), Texts({"页1", "点"}));  // clicked, and not navigated
    QCOMPARE(f.browser.PageCount(), 2);
    // Shown again with its tabs.
    f.Open("/p3");
    QCOMPARE(f.browser.PageCount(), 2);
    QVERIFY(f.browser.isVisible());
  }

  // Typed into the address box, a command is taken as well; its new tab stays blank.
  void aTypedAppCommandIsTakenToo() {
    // A typed command stays visible after 500 ms and "App:OK" hides the window. Each typed command
    // adds a tab, giving three pages, and the last one keeps its placeholder caption because
    // nothing loads in it.
    BrowserFixture f;
    f.Open("/p1");
    f.Type(QStringLiteral("app:other"));
    QTest::qWait(500);
    QVERIFY(f.browser.isVisible());
    f.Type(QStringLiteral("App:OK"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.browser.isVisible(), kBudgetMs);
    QCOMPARE(f.browser.PageCount(), 3);
    QCOMPARE(f.Tabs()->tabText(2), QStringLiteral("空白页"));
  }

  void aNewWindowLoadsIntoTheSamePage() {
    // A link that targets a new window loads into the current page, so the caption becomes 页2 and
    // the count stays at one.
    BrowserFixture f;
    f.server.Add("/opener", LinkPage("开", "/p2", "_blank"));
    f.Open("/opener");
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"开"}), kBudgetMs);
    QVERIFY(f.ClickLink());
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页2"}), kBudgetMs);
    QCOMPARE(f.browser.PageCount(), 1);
  }

  // Script dialogs return at once without a window: the title set after them arrives.
  void aPageNeverOpensADialog() {
    // The title 完 is set only after all three dialogs return. Its arrival, with no modal widget
    // and no other visible top-level window, shows that none of them was shown.
    BrowserFixture f;
    f.server.Add("/dialogs", Page("开始",
                                  "<script>alert('a'); confirm('b'); prompt('c');"
                                  "document.title = '完';</script>"));
    f.Open("/dialogs");
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"完"}), kBudgetMs);
    QVERIFY(!QApplication::activeModalWidget());
    for (QWidget* window : QApplication::topLevelWidgets())
      QVERIFY2(window == &f.browser || !window->isVisible(), qPrintable(window->objectName()));
  }

  // Nobody is asked whether to leave a page that wants to keep the user: the user leaves.
  void aPageCannotHoldTheUserBack() {
    BrowserFixture f;
    // The beforeunload handler asks to keep the user on the page.
    Response page = LinkPage("留", "/p2");
    page.body +=
        "<script>onbeforeunload = e => { e.preventDefault(); e.returnValue = 'x'; };"
        "</script>";
    f.server.Add("/stay", page);
    f.Open("/stay");
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"留"}), kBudgetMs);
    // The click gives the engine the user gesture it requires before it would ask about leaving.
    // Navigation must still go on, to /p2.
    QVERIFY(f.ClickLink());  // the click the engine wants before it asks
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页2"}), kBudgetMs);
    // As the caption shows, action 1041 returns to the previous page, 留. Leaving it a second time
    // must also go through without any modal question.
    f.browser.findChild<QAction*>(QStringLiteral("1041"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"留"}), kBudgetMs);
    QVERIFY(f.ClickLink());
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页2"}), kBudgetMs);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // A link to another program's scheme is ignored: nothing is handed to the desktop.
  void onlyWebSchemesAreLoaded_data() {
    // Three links in schemes that are not for the web, each of which the desktop could handle.
    QTest::addColumn<QString>("href");
    QTest::newRow("mailto") << QStringLiteral("mailto:u@a.example");
    QTest::newRow("magnet") << QStringLiteral("magnet:?xt=urn:btih:00");
    QTest::newRow("a program's own") << QStringLiteral("zanbo-test:run");
  }
  void onlyWebSchemesAreLoaded() {
    QFETCH(QString, href);
    BrowserFixture f;
    DesktopCatcher desktop;
    // The scheme is the text before the first colon. Registering the catcher for it means any
    // hand-off to the desktop would be recorded. The scope guard removes the handler when the slot
    // ends.
    const QString scheme = href.left(href.indexOf(u':'));
    QDesktopServices::setUrlHandler(scheme, &desktop, "Open");
    auto unset = qScopeGuard([&] { QDesktopServices::unsetUrlHandler(scheme); });
    f.server.Add("/other", LinkPage("外", href.toStdString()));
    f.Open("/other");
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"外"}), kBudgetMs);
    QVERIFY(f.ClickLink());
    // Waits a second so a late hand-off would show up. The caption 点 proves the click arrived
    // while the page stayed put.
    QTest::qWait(1000);
    QCOMPARE(desktop.opened, QList<QUrl>());
    QCOMPARE(f.Captions(), Texts({"点"}));  // clicked, and not navigated
    QVERIFY(!QApplication::activeModalWidget());
  }

  // A download is never saved by the browser: its address is offered to the grabber.
  void aDownloadIsOfferedToTheGrabber() {
    BrowserFixture f;
    // The attachment header makes the engine treat the response as a download rather than a page.
    f.server.Add("/file.zip", Response{.contentType = "application/zip",
                                       .body = std::string(100, 'z'),
                                       .headers = {{"Content-Disposition", "attachment"}}});
    f.server.Add("/get", LinkPage("取", "/file.zip"));
    QSignalSpy offered(&f.browser, &CBrowserDlg::downloadOffered);
    f.Open("/get");
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"取"}), kBudgetMs);
    QVERIFY(f.ClickLink());
    // The signal's first argument is the file's full address, and no tab is added for it.
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 1, kBudgetMs);
    QCOMPARE(offered[0][0].toString(), f.Url("/file.zip"));
    QCOMPARE(f.browser.PageCount(), 1);
  }

  // A renderer that dies leaves a message, not a blank page, and the page can be loaded again.
  void aCrashedPageSaysSoAndReloads() {
    BrowserFixture f;
    f.Open("/p1");
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页1"}), kBudgetMs);
    QObject* page = nullptr;
    // Finds the engine page by class name, without naming the engine page type in this test.
    for (QObject* child : f.browser.CurrentPage()->findChildren<QObject*>())
      if (child->inherits("QWebEnginePage")) page = child;
    QVERIFY(page);
    const qint64 renderer = page->property("renderProcessPid").toLongLong();
    // A pid that is positive and not the test's own ensures that only the renderer process is
    // killed.
    QVERIFY(renderer > 0 && renderer != QCoreApplication::applicationPid());
    QCOMPARE(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(f.browser.CurrentPage()->RendererGone(), kBudgetMs);
    auto* reload = f.browser.CurrentPage()->findChild<QPushButton*>(QStringLiteral("reload"));
    QVERIFY(reload && reload->isVisible());
    QCOMPARE(reload->text(), QStringLiteral("重新载入"));
    const int before = f.server.RequestCount("/p1");
    // Clicking the button clears the gone state at once and asks the server for /p1 one more time.
    reload->click();
    QVERIFY(!f.browser.CurrentPage()->RendererGone());
    QTRY_COMPARE_WITH_TIMEOUT(f.server.RequestCount("/p1"), before + 1, kBudgetMs);
  }

  void theCloseBoxFreesAllPages() {
    BrowserFixture f;
    f.Open("/p1");
    f.Type(f.Url("/p2"));
    f.Type(f.Url("/p3"));
    // Closing the window frees every page and empties the tab bar. A later open starts over with
    // one fresh page and no reuse flag.
    f.browser.close();
    QVERIFY(!f.browser.isVisible());
    QCOMPARE(f.browser.FirstPage(), nullptr);
    QCOMPARE(f.Tabs()->count(), 0);
    f.Open("/p2");
    QCOMPARE(f.browser.PageCount(), 1);
    QCOMPARE(f.Tabs()->count(), 1);
    QCOMPARE(f.Addresses(), QStringList{f.Url("/p2")});
    QVERIFY(!f.browser.ReuseFlag());
    QTRY_COMPARE_WITH_TIMEOUT(f.Captions(), Texts({"页2"}), kBudgetMs);
  }
};

}  // namespace zanbo::test

// The test class is named in full because it sits inside the zanbo::test namespace.
QTEST_MAIN(zanbo::test::CBrowserDlgTest)
#include "CBrowserDlg_test.moc"
