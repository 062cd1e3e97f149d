/*
 * Tests the floating window: a still left click on its icon band opens the tool panel, dragging
 * moves it within the screen and hides the panel, timer ticks drive the busy bars and close the
 * panel once the cursor has left it, and dropped addresses go to the download list or start a run.
 * Mouse events are sent straight to the widget with sendEvent, so each carries its own global
 * position, and most tests get the window and main dialog from MainWindowFixture. g_jobRunning is
 * a global that several tests set, so init and cleanup reset it around every test function.
 */
#include "ui/floatwnd/CFloatWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "../MainWindowFixture.h"
#include "crawl/CrawlState.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/TestServer.h"
#include "ui/controls/CSkinToolBar.h"
#include "ui/floatwnd/CToolPanel.h"

using namespace zanbo;
using zanbo::test::MainWindowFixture;

namespace {

const QPoint kPlace(200, 150);

void Mouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
           QPoint global) {
  // A move reports the left button as held, as during a drag; press, release and double-click
  // report their own button as the buttons state.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(local), QPointF(global), button,
                    type == QEvent::MouseMove ? held : Qt::MouseButtons(button), Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

void Press(QWidget& w, QPoint local) {
  Mouse(w, QEvent::MouseButtonPress, local, Qt::LeftButton, w.mapToGlobal(local));
}
void Release(QWidget& w, QPoint local, QPoint globalShift = {}) {
  // globalShift changes only the global position, so a release at the press's local point can
  // still count as a cursor that moved.
  Mouse(w, QEvent::MouseButtonRelease, local, Qt::LeftButton, w.mapToGlobal(local) + globalShift);
}
void DragTo(QWidget& w, QPoint local) {
  // NoButton is the changed button, since a move changes none; Mouse adds the held left button.
  Mouse(w, QEvent::MouseMove, local, Qt::NoButton, w.mapToGlobal(local));
}

// Bar j's top pixel, and the one just above it.
bool BarShown(CFloatWnd& w, int j) {
  // For j = 6 this reads column 102 and needs row 7 to be grey (238, 238, 238) and row 6 not; each
  // further bar is 4 pixels right and its top 2 pixels higher.
  const QImage image = w.grab().toImage();
  return image.pixel(78 + 4 * j, 19 - 2 * j) == qRgb(238, 238, 238) &&
         image.pixel(78 + 4 * j, 18 - 2 * j) != qRgb(238, 238, 238);
}

// Drags the data over the window and drops it; whether the window took it.
bool DragAndDrop(QWidget& w, const QMimeData& data, Qt::KeyboardModifiers keys) {
  // Both actions are offered; a drop only counts as taken when the window settles on a copy.
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(QPoint(50, 10), offered, &data, Qt::LeftButton, keys);
  QApplication::sendEvent(&w, &enter);
  QDragMoveEvent over(QPoint(52, 10), offered, &data, Qt::LeftButton, keys);
  QApplication::sendEvent(&w, &over);
  // When the move is refused, no drop is sent and the caller sees a refusal.
  if (!over.isAccepted()) return false;
  QDropEvent drop(QPointF(52, 10), offered, &data, Qt::LeftButton, keys);
  QApplication::sendEvent(&w, &drop);
  return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

}  // namespace

class CFloatWndTest : public QObject {
  Q_OBJECT

 private slots:
  // Resets the global job flag so one test's value never reaches the next.
  void init() { g_jobRunning = false; }
  void cleanup() { g_jobRunning = false; }

  void stillClickOnTheIconOpensThePanel_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<QPoint>("shift");  // how far the cursor moved between press and release
    QTest::addColumn<bool>("opens");
    // x 0 to 36 is the icon band; x 37 is already past it.
    QTest::newRow("x 36") << 36 << QPoint() << true;
    QTest::newRow("x 0") << 0 << QPoint() << true;
    QTest::newRow("x 37") << 37 << QPoint() << false;
    // A one-pixel shift between press and release is no longer a still click.
    QTest::newRow("moved one pixel") << 20 << QPoint(1, 0) << false;
  }
  void stillClickOnTheIconOpensThePanel() {
    QFETCH(int, x);
    QFETCH(QPoint, shift);
    QFETCH(bool, opens);
    MainWindowFixture f;
    CFloatWnd& w = f.floatWnd;
    w.show();
    w.PlaceAt(kPlace);
    Press(w, QPoint(x, 10));
    Release(w, QPoint(x, 10), shift);
    QCOMPARE(w.PanelShown(), opens);
    QCOMPARE(w.Panel().isVisible(), opens);
    if (!opens) return;
    // The panel starts at the window's left edge, 30 pixels below its top: the 28-pixel window
    // height plus a 2-pixel gap, with a 398 by 86 panel.
    const QRect at(w.x(), w.y() + 28 + 2, 398, 86);
    QCOMPARE(w.Panel().geometry(), at);

    // A second click while it is shown neither moves nor re-shows it.
    w.PlaceAt(kPlace + QPoint(30, 30));
    // The window has moved 30 pixels, yet this click leaves the panel where it was and still
    // shown: clicking while it is open neither closes nor re-places it.
    Press(w, QPoint(5, 5));
    Release(w, QPoint(5, 5));
    QCOMPARE(w.Panel().geometry(), at);
    QVERIFY(w.PanelShown());
  }

  // The panel lies wholly on the floating window's screen: below the window, or above it
  // at the bottom edge, and moved in from the edge it would cross.
  void thePanelStaysOnTheScreen_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<QPoint>("panel");
    // With a 108 by 28 window and a 398 by 86 panel, a panel below sits at window y + 30 and one
    // above at window y - 88.
    const QRect first(0, 0, 1280, 1024);
    QTest::newRow("middle") << first << QPoint(500, 400) << QPoint(500, 430);
    QTest::newRow("left edge") << first << QPoint(0, 400) << QPoint(0, 430);
    // 1172 = 1280 - 108 puts the window flush right; the panel is pulled in to 1280 - 398 = 882.
    QTest::newRow("right edge") << first << QPoint(1172, 400) << QPoint(882, 430);
    QTest::newRow("top edge") << first << QPoint(500, 0) << QPoint(500, 30);
    // At y 996 (1024 - 28) there is no room below, so the panel goes above: 996 - 88 = 908.
    QTest::newRow("bottom edge") << first << QPoint(500, 996) << QPoint(500, 908);
    // At y 908 a panel below spans 938 to 1024, exactly reaching the bottom, so it still goes
    // below.
    QTest::newRow("just room below") << first << QPoint(500, 908) << QPoint(500, 938);
    QTest::newRow("bottom right corner") << first << QPoint(1172, 996) << QPoint(882, 908);
    const QRect second(1280, 0, 1920, 1080);
    // Edges come from the screen given, not from the origin: 1280 + 1920 - 398 = 2802, and y 500 +
    // 30 = 530.
    QTest::newRow("second screen, right edge") << second << QPoint(3092, 500) << QPoint(2802, 530);
    // 1052 = 1080 - 28 is the bottom, so the panel goes above at 1052 - 88 = 964, while x stays at
    // this screen's left edge, 1280.
    QTest::newRow("second screen, left edge") << second << QPoint(1280, 1052) << QPoint(1280, 964);
  }
  void thePanelStaysOnTheScreen() {
    QFETCH(QRect, screen);
    QFETCH(QPoint, window);
    QFETCH(QPoint, panel);
    const QSize size(CToolPanel::kWidth, CToolPanel::kHeight);
    // PanelPosition depends only on the window rectangle, the panel size and the screen rectangle,
    // so these cases need no real second screen.
    const QPoint at = CFloatWnd::PanelPosition(QRect(window, QSize(108, 28)), size, screen);
    QCOMPARE(at, panel);
    QVERIFY(screen.contains(QRect(at, size)));
  }

  // Through the window: a click on the icon near the screen's right edge.
  void thePanelOpensOnTheScreenNearItsRightEdge() {
    MainWindowFixture f;
    CFloatWnd& w = f.floatWnd;
    w.show();
    const QRect screen = w.screen()->availableGeometry();
    // Flush with the right edge of the available area, so the panel below, at y 150 + 30, must be
    // pulled in to end at that edge.
    w.PlaceAt(QPoint(screen.right() + 1 - 108, 150));
    Press(w, QPoint(10, 10));
    Release(w, QPoint(10, 10));
    QVERIFY(w.PanelShown());
    QCOMPARE(w.Panel().geometry(), QRect(screen.right() + 1 - 398, 180, 398, 86));
  }

  void dragStopsAtTheScreenEdges_data() {
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QPoint>("expected");
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    // right and bottom are the last top-left positions that keep the whole 108 by 28 window on the
    // virtual desktop.
    const int right = screen.right() + 1 - 108, bottom = screen.bottom() + 1 - 28;
    QTest::newRow("inside") << QPoint(-50, 40) << kPlace + QPoint(-50, 40);
    QTest::newRow("left") << QPoint(-500, 0) << QPoint(0, kPlace.y());
    QTest::newRow("top") << QPoint(0, -400) << QPoint(kPlace.x(), 0);
    QTest::newRow("right") << QPoint(2000, 0) << QPoint(right, kPlace.y());
    // A delta landing exactly on the edge is kept as it is.
    QTest::newRow("flush right") << QPoint(right - kPlace.x(), 0) << QPoint(right, kPlace.y());
    QTest::newRow("bottom") << QPoint(0, 2000) << QPoint(kPlace.x(), bottom);
    QTest::newRow("corner") << QPoint(-900, 2000) << QPoint(0, bottom);
  }
  void dragStopsAtTheScreenEdges() {
    QFETCH(QPoint, delta);
    QFETCH(QPoint, expected);
    MainWindowFixture f;
    CFloatWnd& w = f.floatWnd;
    w.show();
    w.PlaceAt(kPlace);
    // The expected left and top limits are 0, which holds only when the virtual desktop starts at
    // the origin.
    QCOMPARE(w.screen()->virtualGeometry().topLeft(), QPoint(0, 0));

    Press(w, QPoint(5, 5));  // opens the panel; the drag hides it again
    Release(w, QPoint(5, 5));
    QVERIFY(w.PanelShown());
    Press(w, QPoint(50, 10));
    // One move shifts the window by the whole delta and closes the panel that the click opened.
    DragTo(w, QPoint(50, 10) + delta);
    QCOMPARE(w.pos(), expected);
    QVERIFY(!w.PanelShown());
    QVERIFY(!w.Panel().isVisible());
    // Releases at the cursor's current position, seen from the window's new place.
    Release(w, w.mapFromGlobal(QCursor::pos()));
    QVERIFY(!w.PanelShown());  // the end of a drag is no click
  }

  void barsCycleOnlyWhileAJobRuns() {
    MainWindowFixture f;
    CFloatWnd& w = f.floatWnd;
    w.show();
    // With no job running, each tick leaves all 7 bars up, the tallest being bar 6.
    for (int tick = 0; tick < 3; ++tick) {
      w.OnTimer(CFloatWnd::kBarTimer);
      QCOMPARE(w.BarCount(), 7);
    }
    QVERIFY(BarShown(w, 6));

    g_jobRunning = true;
    // During a job the count climbs 0 to 7 and wraps to 0, eight ticks a cycle, so after 11 ticks
    // it is 2.
    for (int expected : {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}) {
      w.OnTimer(CFloatWnd::kBarTimer);
      QCOMPARE(w.BarCount(), expected);
    }
    // A count of 2 shows bars 0 and 1 only.
    QVERIFY(BarShown(w, 1));
    QVERIFY(!BarShown(w, 2));
    g_jobRunning = false;
    // One tick after the job ends brings all 7 bars back.
    w.OnTimer(CFloatWnd::kBarTimer);
    QCOMPARE(w.BarCount(), 7);
  }

  void thePanelHidesOnceTheCursorLeftIt() {
    MainWindowFixture f;
    CFloatWnd& w = f.floatWnd;
    w.show();
    w.PlaceAt(kPlace);
    Press(w, QPoint(10, 10));
    Release(w, QPoint(10, 10));
    QVERIFY(w.PanelShown());

    QEvent leave(QEvent::Leave);
    // The Leave starts the watch; each panel timer tick then decides from the real cursor
    // position.
    QApplication::sendEvent(&w, &leave);
    QCursor::setPos(w.Panel().geometry().center());
    // Makes sure the cursor really moved, since the timer steps rely on it.
    QCOMPARE(QCursor::pos(), w.Panel().geometry().center());
    w.OnTimer(CFloatWnd::kPanelTimer);
    // The cursor has left the window but is over the panel, so the panel stays.
    QVERIFY(w.PanelShown());
    QCursor::setPos(QPoint(5, 5));
    w.OnTimer(CFloatWnd::kPanelTimer);
    QVERIFY(!w.PanelShown());
    QVERIFY(!w.Panel().isVisible());
  }

  void panelButtonsReachTheMainWindow() {
    MainWindowFixture f;
    f.Open();
    CSkinToolBar* bar = f.floatWnd.Panel().ToolBar();
    QVERIFY(bar);
    // Each command button is found by its object name, the command id written as decimal text.
    for (int id : {cmd::kStart, cmd::kStop, cmd::kBatchDownload, cmd::kTimedDownload,
                   cmd::kBrowseOnline, cmd::kViewResults})
      QVERIFY2(bar->findChild<QAction*>(QString::number(id)), qPrintable(QString::number(id)));
    bar->findChild<QAction*>(QString::number(cmd::kViewResults))->trigger();
    QVERIFY(f.desktop.opened.isEmpty());  // queued, as a posted command
    // Waits for the event loop to deliver the posted command to the main window.
    QTRY_COMPARE(f.desktop.opened.size(), 1);
  }

  void doubleClickOnTheBarsTogglesTheMainWindow() {
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    CFloatWnd& w = f.floatWnd;
    w.show();
    auto doubleClick = [&](int x) {
      Mouse(w, QEvent::MouseButtonDblClick, QPoint(x, 10), Qt::LeftButton,
            w.mapToGlobal(QPoint(x, 10)));
    };
    // x 36 is still the icon band; from x 37 a double click toggles the main window.
    doubleClick(36);  // on the icon band: nothing
    QVERIFY(!window.isMinimized());
    // No notification area here: hiding the main window minimises it.
    doubleClick(37);
    QVERIFY(window.isMinimized());
    doubleClick(100);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    // Hidden, as closing it to the notification area leaves it.
    window.hide();
    doubleClick(100);
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
  }

  void contextMenuHidesTheWindowOrQuits_data() {
    QTest::addColumn<int>("item");  // 0 "隐藏悬浮窗", 1 "退出"
    QTest::newRow("hide") << 0;
    QTest::newRow("exit") << 1;
  }
  void contextMenuHidesTheWindowOrQuits() {
    QFETCH(int, item);
    MainWindowFixture f;
    CGrabberDlg& window = f.Open();
    CFloatWnd& w = f.floatWnd;
    w.show();
    QSignalSpy finished(&window, &QDialog::finished);
    QStringList texts;
    // The zero-delay timer runs once control reaches an event loop, by which time the right-button
    // release has opened the popup; it records the item texts and picks one with Return.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      for (QAction* a : menu->actions()) texts << a->text();
      menu->setActiveAction(menu->actions()[item]);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    // A right-button release, not a press, opens the menu.
    Mouse(w, QEvent::MouseButtonRelease, QPoint(50, 10), Qt::RightButton,
          w.mapToGlobal(QPoint(50, 10)));
    QCOMPARE(texts, (QStringList{QStringLiteral("隐藏悬浮窗"), QStringLiteral("退出")}));
    if (item == 0) {
      QTRY_VERIFY(!w.isVisible());
      // Hiding through the menu also clears the saved floating-window setting and the check mark
      // of its menu item.
      QCOMPARE(g_windowState.floatingShown, 0);
      QVERIFY(!f.MenuItem(cmd::kToggleFloating)->isChecked());
    } else {
      QTRY_COMPARE(finished.size(), 1);
      // Exit ends the main dialog exactly once, with result code 2.
      QCOMPARE(finished[0][0].toInt(), 2);
    }
  }

  // {site} stands for the loopback server's address.
  void dropsAreQueuedAndRunWhenIdle_data() {
    QTest::addColumn<QByteArray>("listBefore");  // empty: no list file
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("refused");  // the drag is not taken
    QTest::addColumn<bool>("jobRunning");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("runs");
    // A list file already holding one address, a.htm on the loopback site.
    const QByteArray queued("1\x07{site}a.htm\x03");
    const QString plain = QStringLiteral("text/plain"), uris = QStringLiteral("text/uri-list");
    // Idle, with no list file: the drop writes a list holding the site and starts a run.
    QTest::newRow("idle: a run starts")
        << QByteArray() << plain << QStringLiteral("{site}") << false << false << false
        << QByteArray("1\x07{site}\x03") << QString() << true;
    // A uri-list drop during a job: its comment line is skipped, the address is appended, and no
    // run starts.
    QTest::newRow("during a job: only appended")
        << queued << uris << QStringLiteral("# a link\r\n{site}b.htm\r\n") << false << false << true
        << queued + "{site}b.htm\x03" << QString() << false;
    // The address is already listed: a message, and the file is left unchanged.
    QTest::newRow("duplicate") << queued << plain << QStringLiteral("{site}a.htm") << false << false
                               << false << queued << QStringLiteral("这个地址已经在下载列表中！")
                               << false;
    // With Ctrl held the drop is refused outright and no file is written.
    QTest::newRow("Ctrl held") << QByteArray() << plain << QStringLiteral("{site}") << true << true
                               << false << QByteArray() << QString() << false;
    // 2,047 characters are refused with a message and the file is left unchanged.
    QTest::newRow("2,047 bytes") << queued << plain << QString(2047, QLatin1Char('h')) << false
                                 << false << false << queued
                                 << QStringLiteral("这个地址太长，不能加入下载列表！") << false;
    // A text-only target takes no files, nor addresses a batch run cannot fetch.
    QTest::newRow("a file") << QByteArray() << uris << QStringLiteral("file:///tmp/a.htm\r\n")
                            << false << true << false << QByteArray() << QString() << false;
    // A file manager's drag carries a local file URL besides the text; that is refused too.
    QTest::newRow("a file's path and address")
        << QByteArray() << QStringLiteral("files") << QStringLiteral("/tmp/a.htm") << false << true
        << false << QByteArray() << QString() << false;
    // A mailto address is refused, and the existing list stays.
    QTest::newRow("mailto") << queued << plain << QStringLiteral("mailto:u@a.example") << false
                            << true << false << queued << QString() << false;
  }
  void dropsAreQueuedAndRunWhenIdle() {
    QFETCH(QByteArray, listBefore);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(bool, ctrl);
    QFETCH(bool, refused);
    QFETCH(bool, jobRunning);
    QFETCH(QByteArray, listAfter);
    QFETCH(QString, message);
    QFETCH(bool, runs);
    test::TestServer server;
    server.Add("/", test::Response{.body = "<html><body>dropped</body></html>"});
    const QByteArray site = QByteArray::fromStdString(server.Url("/"));
    MainWindowFixture f;
    f.Open();
    CFloatWnd& w = f.floatWnd;
    w.show();
    // Turns auto-open on, so the test can see a queued drop turn it off again.
    f.window->OnCommand(cmd::kAutoOpen);
    QCOMPARE(g_windowState.autoOpen, 1);
    // replace edits listBefore in place, so the file gets the loopback address.
    if (!listBefore.isEmpty())
      QVERIFY(WriteWholeFile(g_queuePath, listBefore.replace("{site}", site).toStdString()));

    QMimeData data;
    const QByteArray bytes = text.toUtf8().replace("{site}", site);
    if (format == QStringLiteral("text/plain")) {
      data.setText(QString::fromUtf8(bytes));
    } else if (format == QStringLiteral("files")) {  // as a file manager drags a file
      // The text and a local file URL go together, as in a file manager's drag.
      data.setText(QString::fromUtf8(bytes));
      data.setUrls({QUrl::fromLocalFile(QString::fromUtf8(bytes))});
    } else {
      data.setData(format, bytes);
    }
    // Set after Open, so only the drop sees the chosen job state.
    g_jobRunning = jobRunning;
    QCOMPARE(DragAndDrop(w, data, ctrl ? Qt::ControlModifier : Qt::NoModifier), !refused);
    QTest::qWait(300);  // the run starts 200 ms after the drop

    // A drop counts as queued when it was taken with no message; only then do autoOpen and its
    // menu check go to 0.
    const bool queued = message.isEmpty() && !refused;
    QCOMPARE(g_windowState.autoOpen, queued ? 0 : 1);
    QCOMPARE(f.MenuItem(cmd::kAutoOpen)->isChecked(), !queued);
    QCOMPARE(f.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (runs) {
      // The run fetches the site once and clears the job flag when it ends.
      QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount("/") == 1, 10000);
      QTRY_VERIFY_WITH_TIMEOUT(!g_jobRunning, 30000);
      QVERIFY(f.Pane(ctl::kDownloadPane).contains(QString::fromUtf8(site)));
      return;  // a batch run deletes its list at its end
    }
    QCOMPARE(server.RequestCount("/"), 0);
    g_jobRunning = false;
    const auto after = ReadWholeFile(g_queuePath);
    // An empty listAfter means no list file may exist afterwards.
    QCOMPARE(after.has_value(), !listAfter.isEmpty());
    if (after) QCOMPARE(QByteArray::fromStdString(*after), listAfter.replace("{site}", site));
  }

  void enterAndEscapeDoNothing() {
    MainWindowFixture f;
    f.Open();
    CFloatWnd& w = f.floatWnd;
    w.show();
    // Each key must be accepted by the window; the processEvents after the loop delivers anything
    // they posted before both windows are checked to be still shown.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&w, &press);
      QVERIFY(press.isAccepted());
    }
    QCoreApplication::processEvents();
    QVERIFY(w.isVisible());
    QVERIFY(f.window->isVisible());
  }
};

QTEST_MAIN(CFloatWndTest)
#include "CFloatWnd_test.moc"
