/*
 * Tests the single-running-copy rule and the application's start-up. SingleCopy claims a name; a
 * later claim on the same name fails and makes the holder emit ComeForward. A socket file left
 * behind is still taken over. CGrabberApp builds on this: the first instance shows the floating
 * and main windows, while a second instance creates neither and brings the first one's main window
 * back.
 */
#include "app/CGrabberApp.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "app/SingleCopy.h"
#include "support/TempDir.h"
#include "ui/CGrabberDlg.h"
#include "ui/floatwnd/CFloatWnd.h"

using namespace zanbo;

namespace {

// Adds the process id to the name, so that two test runs at once, or a real copy of the program,
// never share a socket.
QString UniqueName(const char* what) {
  return QStringLiteral("zanbo-test-%1-%2")
      .arg(QLatin1String(what))
      .arg(QCoreApplication::applicationPid());
}

}  // namespace

class CGrabberAppTest : public QObject {
  Q_OBJECT

 private slots:
  void aSecondCopyAsksTheFirstToComeForward() {
    // The second claim fails, and its attempt reaches the first copy as a ComeForward signal
    // within 2 s.
    SingleCopy first(UniqueName("copy"));
    QVERIFY(first.Claim());
    QSignalSpy comeForward(&first, &SingleCopy::ComeForward);

    SingleCopy second(UniqueName("copy"));
    QVERIFY(!second.Claim());
    QVERIFY(comeForward.wait(2000));
  }

  // A copy that did not end cleanly leaves its socket behind; nobody answers on it.
  void aSocketLeftBehindIsTakenOver() {
    // An empty file at the temp-folder path, which is where QLocalServer keeps a name without a
    // folder on Unix, stands in for the socket a crashed copy leaves. The first claim must still
    // succeed, and the second claim's failure shows the first really holds the name.
    const QString name = UniqueName("stale");
    const QString path = QDir::temp().filePath(name);
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    SingleCopy copy(name);
    QVERIFY(copy.Claim());
    SingleCopy second(name);
    QVERIFY(!second.Claim());
  }

  void startUpShowsBothWindowsAndASecondStartOnlyRaisesThem() {
    test::TempDir data;
    // Points the data folder at an empty temporary folder, so start-up reads no earlier settings.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path()));
    CGrabberApp app(UniqueName("app"));
    QVERIFY(app.InitInstance());
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    QVERIFY(app.FloatWnd()->isVisible());
    // The floating window sits 720 pixels left of the screen's right edge, 420 from the top, at
    // 108 by 28. On a 1920-pixel-wide screen that is x = 1200.
    QCOMPARE(app.FloatWnd()->geometry(), QRect(screenWidth - 720, 420, 108, 28));
    QVERIFY(app.MainWindow()->isVisible());
    app.MainWindow()->showMinimized();

    // With the name already held, InitInstance fails before making either window. QTRY waits while
    // the request crosses the local socket and the first copy restores its minimized window.
    CGrabberApp second(UniqueName("app"));
    QVERIFY(!second.InitInstance());
    QVERIFY(!second.FloatWnd());
    QVERIFY(!second.MainWindow());
    QTRY_VERIFY(!app.MainWindow()->isMinimized());
  }
};

QTEST_MAIN(CGrabberAppTest)
#include "CGrabberApp_test.moc"
