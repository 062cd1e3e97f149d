/*
 * Checks how CSkinButton paints by grabbing it to an image and reading pixels: face colour and
 * frame for each state, caption growth on hover and by caption style, the offset of a pushed
 * caption, and the embossed caption of a disabled button. Hover sends enter and leave events
 * straight to the button, so no real cursor is needed. Ink picks out the dark caption pixels and
 * Find returns their bounding box, so most checks compare box sizes and positions between two
 * grabs.
 */
#include "ui/controls/CSkinButton.h"

#include <QEnterEvent>
#include <QImage>
#include <QTest>

using namespace zanbo;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 44;

void Hover(CSkinButton& button, bool on) {
  if (on) {
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // The event goes straight to the button, so hover state changes without moving a cursor.
    QCoreApplication::sendEvent(&button, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
  }
}

QImage Paint(CSkinButton& button) {
  // Converting to RGB32 lets pixel reads and whole-image comparisons work in one format.
  return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Bounding box of the pixels inside the face, away from outline and frame, that pass `test`.
template <typename Test>
QRect Find(const QImage& image, Test test) {
  // A default QRect is null and |= adds each match, so the result stays empty when no pixel
  // passes; the 6-pixel margin on each side skips outline and frame.
  QRect box;
  for (int y = 6; y < image.height() - 6; ++y) {
    for (int x = 6; x < image.width() - 6; ++x) {
      if (test(QColor(image.pixel(x, y)))) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

QRect Ink(const QImage& image) {
  // A pixel is caption ink when its brightest channel is below 90: (80, 80, 80) counts, (90, 40,
  // 40) does not.
  return Find(image, [](const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 90; });
}

}  // namespace

class CSkinButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void faceFollowsState_data() {
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("down");
    // The face is warm only when hover is combined with default or pushed; hover alone still gives
    // a blue-leaning face.
    QTest::addColumn<bool>("warm");
    QTest::addColumn<QColor>("leftEdge");  // invalid: no hover frame
    QTest::addColumn<QColor>("rightEdge");
    QTest::addColumn<QColor>("bottomLine");  // invalid: covered by the hover frame

    const QColor none;
    // The hover frame is read at x = 2 and x = kWidth - 3; pushing swaps its light and dark sides.
    const QColor lightWide(250, 202, 106);
    const QColor darkWide(238, 166, 22);
    // Without hover the bottom line differs by state: 243 blue when idle, 240 for a default or
    // pushed button.
    QTest::newRow("idle") << false << false << false << false << none << none
                          << QColor(234, 234, 243);
    QTest::newRow("default button")
        << false << true << false << false << none << none << QColor(234, 234, 240);
    QTest::newRow("pushed") << false << false << true << false << none << none
                            << QColor(234, 234, 240);
    QTest::newRow("hovered") << true << false << false << false << lightWide << darkWide << none;
    QTest::newRow("hovered default button")
        << true << true << false << true << lightWide << darkWide << none;
    QTest::newRow("hovered and pushed")
        << true << false << true << true << darkWide << lightWide << none;
  }

  void faceFollowsState() {
    QFETCH(bool, hovered);
    QFETCH(bool, isDefault);
    QFETCH(bool, down);
    QFETCH(bool, warm);
    QFETCH(QColor, leftEdge);
    QFETCH(QColor, rightEdge);
    QFETCH(QColor, bottomLine);

    CSkinButton button(QStringLiteral("开始"));
    button.resize(kWidth, kHeight);
    button.setDefault(isDefault);
    button.setDown(down);
    Hover(button, hovered);
    const QImage image = Paint(button);

    const QColor face = At(image, 15, kHeight - 8);
    QVERIFY2(warm ? face.red() > face.blue() : face.blue() > face.red(), qPrintable(face.name()));
    if (leftEdge.isValid()) {
      QCOMPARE(At(image, 2, kHeight / 2), leftEdge);
      QCOMPARE(At(image, kWidth - 3, kHeight / 2), rightEdge);
    } else {
      // Without hover frame: a black outline along the top row, white just inside it, and the
      // corner pixel at (1, 1) left white.
      QCOMPARE(At(image, kWidth / 2, 0), QColor(Qt::black));
      QCOMPARE(At(image, 1, 1), QColor(Qt::white));  // the rounded corner stays clear
      QCOMPARE(At(image, kWidth / 2, 1), QColor(Qt::white));
      QCOMPARE(At(image, kWidth / 2, kHeight - 2), bottomLine);
    }
  }

  void captionGrowsWhileHovered_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("growth");

    // Style 1 grows the caption from 10 to 12, style 2 from 16 to 20, measured as the ratio of ink
    // heights within 0.15.
    QTest::newRow("small captions") << 1 << 12.0 / 10;
    QTest::newRow("large captions") << 2 << 20.0 / 16;
  }

  void captionGrowsWhileHovered() {
    QFETCH(int, style);
    QFETCH(double, growth);

    CSkinButton button(QStringLiteral("开始"));
    button.resize(kWidth, kHeight);
    button.SetCaptionStyle(quint8(style));
    const QImage idle = Paint(button);
    Hover(button, true);
    const QImage hovered = Paint(button);
    Hover(button, false);

    const QRect small = Ink(idle);
    const QRect large = Ink(hovered);
    QVERIFY(!small.isEmpty());
    const double measured = double(large.height()) / small.height();
    QVERIFY2(std::abs(measured - growth) < 0.15, qPrintable(QString::number(measured)));
    for (const QRect& ink : {small, large}) {
      // Both the idle and the hovered caption stay centred, within 2 pixels across and 3 down.
      QVERIFY(std::abs(ink.center().x() - kWidth / 2) <= 2);
      QVERIFY(std::abs(ink.center().y() - kHeight / 2) <= 3);
    }
    // The grab after the leave event must equal the idle grab pixel for pixel.
    QCOMPARE(Paint(button), idle);  // leaving restores the idle look
  }

  void largeCaptionsForTheStartButton() {
    CSkinButton start(QStringLiteral("开始"));
    start.resize(kWidth, kHeight);
    CSkinButton ok(QStringLiteral("开始"));
    ok.resize(kWidth, kHeight);
    ok.SetCaptionStyle(CSkinButton::kSmallCaptions);

    // The button left at its default style draws its caption about 16/10 as tall as the one set to
    // kSmallCaptions, within 0.2.
    const double ratio = double(Ink(Paint(start)).height()) / Ink(Paint(ok)).height();
    QVERIFY2(std::abs(ratio - 16.0 / 10) < 0.2, qPrintable(QString::number(ratio)));
  }

  void pushedCaptionMovesRightAndDown() {
    CSkinButton button(QStringLiteral("确定"));
    button.resize(kWidth, kHeight);
    button.setDefault(true);  // the same face as a pushed button, so only the caption moves
    const QRect resting = Ink(Paint(button));
    button.setDefault(false);
    button.setDown(true);
    const QRect pushed = Ink(Paint(button));

    QCOMPARE(pushed.size(), resting.size());
    // A pushed caption keeps its size and moves 2 pixels right and 2 down.
    QCOMPARE(pushed.topLeft() - resting.topLeft(), QPoint(2, 2));
  }

  void disabledCaptionIsEmbossed() {
    CSkinButton button(QStringLiteral("确定"));
    button.resize(kWidth, kHeight);
    const QRect caption = Ink(Paint(button));
    auto white = [](const QColor& c) { return c == QColor(Qt::white); };
    auto grey = [](const QColor& c) {
      return std::abs(c.red() - 128) < 12 && c.red() == c.green() && c.green() == c.blue();
    };
    // An enabled caption has no white pixels in its box.
    QVERIFY(Find(Paint(button), white).intersected(caption).isEmpty());

    button.setEnabled(false);
    const QImage disabled = Paint(button);
    QVERIFY(Ink(disabled).isEmpty());
    QVERIFY(!Find(disabled, grey).intersected(caption).isEmpty());
    // Disabled, the caption has no dark ink but grey pixels (R within 11 of 128, R = G = B) in its
    // box, and white ones in the box moved 1 pixel right and down, which gives the embossed look.
    QVERIFY(!Find(disabled, white).intersected(caption.adjusted(1, 1, 1, 1)).isEmpty());
  }
};

QTEST_MAIN(CSkinButtonTest)
#include "CSkinButton_test.moc"
