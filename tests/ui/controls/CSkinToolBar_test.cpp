/*
 * Tests CSkinToolBar's loading of image strips into one image list per icon mode, the colour-key
 * transparency ImageListFromBitmap applies, and buttons that take their icons from those lists and
 * emit CommandIssued with their command id. Strips are picked by the bitmap ids the tests pass to
 * SetImageLists; a 0 id leaves that list empty. Encode turns a hand-made image into file bytes, so
 * transparency can be checked for both BMP and PNG.
 */
#include "ui/controls/CSkinToolBar.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace zanbo;

namespace {

QImage Argb(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

int Alpha(const QPixmap& pixmap, int x, int y) { return qAlpha(Argb(pixmap).pixel(x, y)); }

// Writes the image into an in-memory buffer in the given format, giving ImageListFromBitmap
// encoded file bytes to decode.
QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

}  // namespace

class CSkinToolBarTest : public QObject {
  Q_OBJECT

 private slots:
  void imageLists_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("normal");
    QTest::addColumn<int>("hot");
    QTest::addColumn<int>("disabled");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("counts");  // normal, hot, disabled

    QTest::newRow("main window strips") << 48 << 133 << 134 << 134 << true << QList<int>{6, 6, 6};
    QTest::newRow("browser strip") << 32 << 146 << 146 << 146 << true << QList<int>{5, 5, 5};
    // A 0 hot or disabled id leaves that list empty and still succeeds; only the normal list is
    // required.
    QTest::newRow("normal list only") << 48 << 133 << 0 << 0 << true << QList<int>{6, 0, 0};
    QTest::newRow("normal list is required")
        << 48 << 0 << 134 << 134 << false << QList<int>{0, 0, 0};
    QTest::newRow("unknown normal bitmap")
        << 48 << 999 << 134 << 134 << false << QList<int>{0, 0, 0};
    // Loading stops at the first bad id: the normal list keeps its 6 images while the hot and
    // disabled lists stay empty.
    QTest::newRow("unknown hot bitmap stops after the normal list")
        << 48 << 133 << 999 << 134 << false << QList<int>{6, 0, 0};
    // An image width larger than the strip fails and yields no images at all.
    QTest::newRow("images wider than the strip")
        << 300 << 133 << 0 << 0 << false << QList<int>{0, 0, 0};
  }

  void imageLists() {
    QFETCH(int, width);
    QFETCH(int, normal);
    QFETCH(int, hot);
    QFETCH(int, disabled);
    QFETCH(bool, ok);
    QFETCH(QList<int>, counts);

    CSkinToolBar toolbar;
    QCOMPARE(toolbar.SetImageLists(width, normal, hot, disabled), ok);
    QCOMPARE(toolbar.ImageList(QIcon::Normal).size(), counts[0]);
    QCOMPARE(toolbar.ImageList(QIcon::Active).size(), counts[1]);
    QCOMPARE(toolbar.ImageList(QIcon::Disabled).size(), counts[2]);
    for (const QPixmap& image : toolbar.ImageList(QIcon::Normal)) {
      // Each image is cut square, width by width.
      QCOMPARE(image.size(), QSize(width, width));
    }
  }

  // A bottom-up BMP stores its bottom-left pixel first, a PNG its top-left one.
  void transparentColourIsTheFirstStoredPixel_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QColor>("transparent");
    QTest::addColumn<QColor>("opaque");

    QTest::newRow("BMP") << QByteArray("BMP") << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("PNG") << QByteArray("PNG") << QColor(Qt::blue) << QColor(Qt::red);
  }

  void transparentColourIsTheFirstStoredPixel() {
    QFETCH(QByteArray, format);
    QFETCH(QColor, transparent);
    QFETCH(QColor, opaque);

    // A 32 by 16 strip cut into 16-pixel images gives two; green fills everything not set below.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::green);
    // Red sits at the bottom-left and blue at the top-left, so which colour is stored first
    // depends on the file's row order.
    strip.setPixel(0, 15, QColor(Qt::red).rgb());
    strip.setPixel(0, 0, QColor(Qt::blue).rgb());
    // Strip pixels (20, 5) and (25, 8) fall in image 1 at (4, 5) and (9, 8), since image 1 starts
    // at x = 16.
    strip.setPixel(20, 5, QColor(Qt::red).rgb());  // image 1
    strip.setPixel(25, 8, QColor(Qt::blue).rgb());

    const auto images = ImageListFromBitmap(Encode(strip, format.constData()), 16);
    QVERIFY(images);
    QCOMPARE(images->size(), 2);
    const QImage first = Argb((*images)[0]);
    const QImage second = Argb((*images)[1]);
    auto pixelOf = [&](const QColor& colour) {
      return colour == QColor(Qt::red) ? std::pair{first.pixel(0, 15), second.pixel(4, 5)}
                                       : std::pair{first.pixel(0, 0), second.pixel(9, 8)};
    };
    const auto [gone1, gone2] = pixelOf(transparent);
    const auto [kept1, kept2] = pixelOf(opaque);
    // Every pixel of the first stored colour becomes fully transparent in both images, while the
    // other colour and the green stay opaque.
    QCOMPARE(qAlpha(gone1), 0);
    QCOMPARE(qAlpha(gone2), 0);
    QCOMPARE(QColor(kept1), opaque);
    QCOMPARE(QColor(kept2), opaque);
    QCOMPARE(QColor(first.pixel(8, 8)), QColor(Qt::green));
  }

  void ourStripsHaveTransparentBackgrounds() {
    CSkinToolBar toolbar;
    QVERIFY(toolbar.SetImageLists(48, 133, 134, 0));
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
      for (const QPixmap& image : toolbar.ImageList(mode)) {
        // In every normal and hot image the bottom-left and top-right corners are transparent and
        // the centre is opaque.
        QCOMPARE(Alpha(image, 0, 47), 0);
        QCOMPARE(Alpha(image, 47, 0), 0);
        QCOMPARE(Alpha(image, 24, 24), 255);
      }
    }
  }

  void buttonsShowTheirImagesAndSendTheirCommands() {
    CSkinToolBar toolbar;
    // Buttons are 69 by 69 and their images 48 by 48; the third AddButton argument picks the image
    // index.
    toolbar.SetSizes(QSize(69, 69), QSize(48, 48));
    QAction* start = toolbar.AddButton(1010, QStringLiteral("开始"), 0);
    QAction* results = toolbar.AddButton(1031, QStringLiteral("查看结果"), 1);
    // The lists are loaded after the buttons are added, yet each icon still takes its entry from
    // them.
    QVERIFY(toolbar.SetImageLists(48, 133, 134, 134));

    const QSize size(48, 48);
    // The icon's Normal pixmap matches the normal list entry and its Active pixmap the hot list
    // entry, both at index 1.
    QCOMPARE(Argb(results->icon().pixmap(size)), Argb(toolbar.ImageList(QIcon::Normal)[1]));
    QCOMPARE(Argb(results->icon().pixmap(size, QIcon::Active)),
             Argb(toolbar.ImageList(QIcon::Active)[1]));
    QVERIFY(Argb(start->icon().pixmap(size)) != Argb(results->icon().pixmap(size)));
    QCOMPARE(toolbar.widgetForAction(start)->size(), QSize(69, 69));

    QSignalSpy commands(&toolbar, &CSkinToolBar::CommandIssued);
    toolbar.show();
    // A click on the button emits CommandIssued once, carrying the id given to AddButton.
    QTest::mouseClick(toolbar.widgetForAction(results), Qt::LeftButton);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0][0].toInt(), 1031);
  }
};

QTEST_MAIN(CSkinToolBarTest)
#include "CSkinToolBar_test.moc"
