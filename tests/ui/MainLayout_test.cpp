/*
 * Checks LayOutMainControls, which takes control rectangles converted from the template with
 * DialogUnits and moves them for a given client width and height. The tests check that the two
 * panes share the height, that the right-hand controls follow the right edge, and that an absent
 * toolbar or status bar stays absent. TemplateRects supplies the starting positions the function
 * receives.
 */
#include "ui/MainLayout.h"

#include <QTest>

#include "ui/DialogUnits.h"

using namespace zanbo;

namespace {

// The controls where template 102 puts them with 6 x 13 pixel base units.
MainControlRects TemplateRects() {
  const DialogUnits du(6, 13);
  MainControlRects r;
  r.toolbar = QRect(0, 0, 300, 77);
  r.addressBox = QRect(du.X(50), du.Y(59), du.X(422), 22);
  r.depthLabel = du.Rect(476, 61, 22, 12);
  r.depthBox = QRect(du.X(504), du.Y(59), du.X(31), 22);
  r.startButton = du.Rect(539, 52, 49, 29);
  r.downloadPane = du.Rect(50, 84, 541, 196);
  r.savePane = du.Rect(50, 280, 541, 128);
  r.statusBar = QRect(0, 0, 100, 20);
  return r;
}

}  // namespace

class MainLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogUnitsRoundToTheNearestPixel() {
    const DialogUnits du(6, 13);
    // X is n × 6 / 4 and Y is n × 13 / 8, rounded half up: 539 gives 808.5, so 809, and 52 gives
    // 84.5, so 85.
    QCOMPARE(du.Rect(539, 52, 49, 29), QRect(809, 85, 74, 47));
    QCOMPARE(du.Rect(50, 84, 541, 196), QRect(75, 137, 812, 319));
    // With 7 × 14, 421 × 14 / 8 = 736.75 rounds to 737, and one unit rounds to 2 pixels each way.
    QCOMPARE(DialogUnits(7, 14).Rect(592, 421, 1, 1), QRect(1036, 737, 2, 2));
  }

  // Height beyond 632 is shared equally; below it both panes shrink alike (the half is
  // truncated toward zero), and the save pane always ends 20 pixels above the bottom.
  void panesShareTheHeight_data() {
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("downloadHeight");
    QTest::addColumn<int>("saveHeight");
    // The save pane is 206 + e, with e = (cy − 632) / 2 truncated, and the download pane takes
    // what is left above cy − 20. For 621, e = −5, so save is 201 and download is 621 − 20 − 137 −
    // 201 = 263.
    QTest::newRow("632: e = 0") << 632 << 269 << 206;
    QTest::newRow("700: e = 34") << 700 << 303 << 240;
    QTest::newRow("701: e = 34") << 701 << 304 << 240;
    QTest::newRow("631: e = 0") << 631 << 268 << 206;
    QTest::newRow("621: e = -5") << 621 << 263 << 201;
    QTest::newRow("620: e = -6") << 620 << 263 << 200;
    QTest::newRow("500: e = -66") << 500 << 203 << 140;
  }
  void panesShareTheHeight() {
    QFETCH(int, cy);
    QFETCH(int, downloadHeight);
    QFETCH(int, saveHeight);
    const MainControlRects r = LayOutMainControls(TemplateRects(), 900, cy);
    QCOMPARE(r.downloadPane.top(), 137);
    QCOMPARE(r.downloadPane.height(), downloadHeight);
    QCOMPARE(r.savePane.top(), r.downloadPane.bottom() + 1);
    QCOMPARE(r.savePane.height(), saveHeight);
    QCOMPARE(r.savePane.bottom() + 1, cy - 20);
    // The status bar fills the bottom 20 pixels and is two pixels narrower than the client width.
    QCOMPARE(*r.statusBar, QRect(0, cy - 20, 898, 20));
  }

  void rightHandControlsFollowTheRightEdge() {
    const MainControlRects before = TemplateRects();
    for (int cx : {860, 1000, 3000}) {
      const MainControlRects r = LayOutMainControls(before, cx, 632);
      QCOMPARE(r.toolbar->right() + 1, cx - 2);
      QCOMPARE(r.addressBox.topLeft(), before.addressBox.topLeft());
      // The address box keeps its left edge and stretches to 180 pixels short of the right edge.
      QCOMPARE(r.addressBox.right() + 1, cx - 180);
      QCOMPARE(r.depthLabel,
               QRect(cx - 172, before.depthLabel.top(), 25, before.depthLabel.height()));
      QCOMPARE(r.depthBox, QRect(cx - 141, before.depthBox.top(), 56, before.depthBox.height()));
      QCOMPARE(r.startButton,
               QRect(cx - 79, before.startButton.top(), 74, before.startButton.height()));
      QCOMPARE(r.downloadPane.left(), before.downloadPane.left());
      QCOMPARE(r.downloadPane.right() + 1, cx - 2);
      QCOMPARE(r.savePane.right() + 1, cx - 2);
    }
  }

  void missingToolbarAndStatusBarStayMissing() {
    MainControlRects before = TemplateRects();
    before.toolbar.reset();
    before.statusBar.reset();
    const MainControlRects r = LayOutMainControls(before, 900, 700);
    QVERIFY(!r.toolbar);
    QVERIFY(!r.statusBar);
    // Without a status bar, the save pane still ends 20 pixels above the bottom: 700 − 20 = 680.
    QCOMPARE(r.savePane.bottom() + 1, 680);
  }
};

QTEST_MAIN(MainLayoutTest)
#include "MainLayout_test.moc"
