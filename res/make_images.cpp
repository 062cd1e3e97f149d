// Draws the program's bitmaps and icons. Run by make_images.sh; the results are committed.
//
// Toolbar strips are 24-bit BMPs stored bottom-up whose bottom-left pixel is the key colour
// shown as transparent. Anti-aliased edges are blended against a light grey, so that the
// few half-covered pixels blend into the usual light toolbar background. Icons drawn with
// a shared mask (the kind icons, the floating window's icon) have hard edges that match
// their mask exactly.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor kKey(255, 0, 255);
const QColor kBlendBackground(236, 236, 236);
const QColor kDialogFace(212, 208, 200);  // the background of the settings dialog

using Draw = std::function<void(QPainter&, bool hot)>;

QString g_outDir;

// Writes the image under g_outDir; QImage picks the file format from the name's suffix, so the
// same call writes the .bmp and .png files. On success it prints the name and pixel size, on
// failure it reports the path and returns false, which main uses to stop further writes.
bool Save(const QImage& image, const QString& name) {
  const QString path = g_outDir + QLatin1Char('/') + name;
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %dx%d\n", qPrintable(name), image.width(), image.height());
  return true;
}

// The hot variant: lighter(118) raises the HSV value by 18 percent, then the saturation gains 20
// (capped at 255) while hue and value of the lightened colour stay. The plain variant is returned
// unchanged.
QColor Tone(const QColor& colour, bool hot) {
  if (!hot) return colour;
  QColor lighter = colour.lighter(118);
  return QColor::fromHsv(lighter.hsvHue(), std::min(255, lighter.hsvSaturation() + 20),
                         lighter.value());
}

// Renders `draw` in a 48 x 48 design space onto a transparent square of `size` pixels.
QImage Render(const Draw& draw, int size, bool hot) {
  // Premultiplied ARGB filled with transparent, so every pixel the drawing leaves untouched keeps
  // alpha 0 and turns into the key colour in FlattenOnKey.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the 48-unit design space onto size pixels. At size 32 the factor is 0.667, so the design
  // centre (24, 24) lands on pixel (16, 16).
  painter.scale(size / 48.0, size / 48.0);
  draw(painter, hot);
  return image;
}

// Fully transparent pixels become the key colour, all others are blended over the grey.
QImage FlattenOnKey(const QImage& drawn) {
  // Converted to straight (non-premultiplied) ARGB so that qRed, qGreen and qBlue give the real
  // colour, which mix then weights by alpha itself.
  const QImage source = drawn.convertToFormat(QImage::Format_ARGB32);
  QImage flat(source.size(), QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb p = source.pixel(x, y);
      const int a = qAlpha(p);
      // Only alpha exactly 0 counts as background; a faint anti-aliased pixel with alpha 1 is
      // blended instead and so stays visible.
      if (a == 0) {
        flat.setPixel(x, y, kKey.rgb());
        continue;
      }
      // Rounded integer blend over the grey. For a half-covered black pixel (a = 128, fg = 0, bg =
      // 236): (0 + 236 * 127 + 127) / 255 = 30099 / 255, which gives 118.
      auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
      QRgb out =
          qRgb(mix(qRed(p), kBlendBackground.red()), mix(qGreen(p), kBlendBackground.green()),
               mix(qBlue(p), kBlendBackground.blue()));
      // A blend that happens to produce the key colour exactly is moved one step off it, so only
      // true background shows as transparent.
      if (out == kKey.rgb()) out = qRgb(254, 0, 254);
      flat.setPixel(x, y, out);
    }
  }
  return flat;
}

// The strip is size pixels high and size times the icon count wide; icon i is rendered, flattened
// and drawn at x = i * size. The icons tile it exactly, so every pixel gets written. Six main
// toolbar icons at 48 give 288 x 48.
QImage Strip(const std::vector<Draw>& icons, int size, bool hot) {
  QImage strip(size * static_cast<int>(icons.size()), size, QImage::Format_RGB32);
  QPainter painter(&strip);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    painter.drawImage(static_cast<int>(i) * size, 0, FlattenOnKey(Render(icons[i], size, hot)));
  }
  return strip;
}

// ---- shapes shared by several pictures --------------------------------------------------

void Disc(QPainter& p, QPointF centre, double radius, const QColor& top, const QColor& bottom) {
  // The fill runs vertically from top colour to bottom colour across the disc's full height, and
  // the outline uses a darker bottom colour.
  QLinearGradient fill(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.setPen(QPen(bottom.darker(130), 1.5));
  p.setBrush(fill);
  p.drawEllipse(centre, radius, radius);
  // A soft highlight in the upper half gives the disc some depth.
  QRadialGradient shine(centre.x(), centre.y() - radius * 0.55, radius * 0.8);
  shine.setColorAt(0, QColor(255, 255, 255, 110));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawEllipse(QPointF(centre.x(), centre.y() - radius * 0.35), radius * 0.75, radius * 0.55);
}

// The pen is twice `round` wide with round joins, so the white outline widens the polygon by
// `round` design units and rounds its corners. The default of 1.5 gives a 3-unit pen.
void WhitePolygon(QPainter& p, std::initializer_list<QPointF> points, double round = 1.5) {
  p.setPen(QPen(Qt::white, round * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// `tip` is the lowest point and the arrow reaches `length` upward. The head takes the lower half
// and is `width` wide; the shaft is 45 percent of that. With DrawBatch's values (tip at 36, 45,
// width 16, length 22) the shaft is 7.2 wide from y 23 to 34 and the head spans x 28 to 44 from y
// 34 to 45.
void DownArrow(QPainter& p, QPointF tip, double width, double length, const QColor& colour) {
  const double shaft = width * 0.45;
  const double head = length * 0.5;
  QPolygonF arrow;
  arrow << QPointF(tip.x() - shaft / 2, tip.y() - length)
        << QPointF(tip.x() + shaft / 2, tip.y() - length)
        << QPointF(tip.x() + shaft / 2, tip.y() - head)
        << QPointF(tip.x() + width / 2, tip.y() - head) << tip
        << QPointF(tip.x() - width / 2, tip.y() - head)
        << QPointF(tip.x() - shaft / 2, tip.y() - head);
  p.setPen(QPen(colour.darker(140), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // A horizontal gradient, lighter on the left edge of the arrow.
  QLinearGradient fill(tip.x() - width / 2, 0, tip.x() + width / 2, 0);
  fill.setColorAt(0, colour.lighter(125));
  fill.setColorAt(1, colour);
  p.setBrush(fill);
  p.drawPolygon(arrow);
}

// A disc with one meridian ellipse, the two axes and two parallels at half the radius above and
// below the centre.
void Globe(QPainter& p, QPointF c, double r, bool hot) {
  Disc(p, c, r, Tone(QColor(110, 185, 245), hot), Tone(QColor(30, 95, 180), hot));
  p.setBrush(Qt::NoBrush);
  // The line width scales with the radius: r / 11, about 1.8 at radius 20.
  p.setPen(QPen(QColor(255, 255, 255, 200), r / 11));
  p.drawEllipse(c, r * 0.42, r * 0.97);
  p.drawLine(QPointF(c.x(), c.y() - r * 0.97), QPointF(c.x(), c.y() + r * 0.97));
  p.drawLine(QPointF(c.x() - r * 0.97, c.y()), QPointF(c.x() + r * 0.97, c.y()));
  const double off = r * 0.5;
  // Pythagoras gives the half chord at that height, so the parallels end on the circle, shortened
  // by 3 percent. At r = 20, off = 10 and half = sqrt(300) * 0.97, about 16.8.
  const double half = std::sqrt(r * r - off * off) * 0.97;
  p.drawLine(QPointF(c.x() - half, c.y() - off), QPointF(c.x() + half, c.y() - off));
  p.drawLine(QPointF(c.x() - half, c.y() + off), QPointF(c.x() + half, c.y() + off));
}

// ---- main toolbar: start, view results, batch, browse, stop, timed ----------------------

void DrawStart(QPainter& p, bool hot) {
  Disc(p, {24, 24}, 20, Tone(QColor(100, 210, 90), hot), Tone(QColor(25, 135, 35), hot));
  WhitePolygon(p, {{19, 14}, {19, 34}, {35, 24}});
}

// A folder back with a tab, a white sheet with three ruled lines, and the front flap drawn last so
// that it covers the sheet's lower part.
void DrawViewResults(QPainter& p, bool hot) {
  const QColor back = Tone(QColor(225, 165, 40), hot);
  const QColor front = Tone(QColor(250, 205, 85), hot);
  QPainterPath tab;
  tab.moveTo(5, 12);
  tab.lineTo(18, 12);
  tab.lineTo(22, 16);
  tab.lineTo(42, 16);
  tab.lineTo(42, 40);
  tab.lineTo(5, 40);
  tab.closeSubpath();
  p.setPen(QPen(back.darker(140), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(back);
  p.drawPath(tab);
  p.setPen(QPen(QColor(150, 150, 150), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(11, 10, 22, 20));
  p.setPen(QPen(QColor(120, 160, 210), 1.5));
  for (int y = 15; y <= 25; y += 5) p.drawLine(QPointF(15, y), QPointF(29, y));
  QPainterPath flap;
  flap.moveTo(9, 22);
  flap.lineTo(46, 22);
  flap.lineTo(41, 40);
  flap.lineTo(5, 40);
  flap.closeSubpath();
  QLinearGradient fill(0, 22, 0, 40);
  fill.setColorAt(0, front.lighter(110));
  fill.setColorAt(1, front);
  p.setPen(QPen(back.darker(140), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(flap);
}

void DrawBatch(QPainter& p, bool hot) {
  p.setPen(QPen(QColor(120, 120, 130), 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(7, 4, 26, 36), 2, 2);
  const QColor bullet = Tone(QColor(45, 120, 210), hot);
  for (int i = 0; i < 5; ++i) {
    // Rows at y 11, 17.5, 24, 30.5 and 37; odd rows end at 24, so the line lengths alternate.
    const double y = 11 + i * 6.5;
    p.setPen(Qt::NoPen);
    p.setBrush(bullet);
    p.drawEllipse(QPointF(12.5, y), 1.8, 1.8);
    p.setPen(QPen(QColor(140, 150, 165), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, y), QPointF(i % 2 ? 24 : 28, y));
  }
  // The arrow sits at the lower right over the sheet's corner, with its tip at y 45, inside the
  // 48-unit space.
  DownArrow(p, {36, 45}, 16, 22, Tone(QColor(40, 160, 50), hot));
}

void DrawBrowse(QPainter& p, bool hot) { Globe(p, {24, 24}, 20, hot); }

void DrawStop(QPainter& p, bool hot) {
  Disc(p, {24, 24}, 20, Tone(QColor(245, 95, 80), hot), Tone(QColor(175, 25, 25), hot));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(16, 16, 16, 16), 2, 2);
}

void DrawTimed(QPainter& p, bool hot) {
  const QColor rim = Tone(QColor(50, 120, 215), hot);
  Disc(p, {24, 24}, 20, rim.lighter(120), rim);
  p.setPen(QPen(rim.darker(130), 1));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(24, 24), 15.5, 15.5);
  p.setPen(QPen(QColor(70, 80, 100), 1.6, Qt::SolidLine, Qt::RoundCap));
  for (int h = 0; h < 12; ++h) {
    // Each hour is 30 degrees; x uses sin and y uses minus cos, so h = 0 points straight up and
    // the marks go round clockwise.
    const double angle = h * M_PI / 6;
    // The marks at 12, 3, 6 and 9 start at radius 11 and the others at 12.5, and all end at 14, so
    // the quarter marks are longer.
    const double inner = h % 3 ? 12.5 : 11;
    p.drawLine(QPointF(24 + inner * std::sin(angle), 24 - inner * std::cos(angle)),
               QPointF(24 + 14 * std::sin(angle), 24 - 14 * std::cos(angle)));
  }
  p.setPen(QPen(QColor(40, 45, 60), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(24, 24), QPointF(24, 13));
  p.drawLine(QPointF(24, 24), QPointF(31, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(Tone(QColor(220, 50, 40), hot));
  p.drawEllipse(QPointF(24, 24), 2.2, 2.2);
}

// ---- browser toolbar: back, forward, stop, refresh, home --------------------------------

void DrawArrowDisc(QPainter& p, bool hot, bool forward) {
  Disc(p, {24, 24}, 20, Tone(QColor(95, 170, 240), hot), Tone(QColor(25, 85, 175), hot));
  // s mirrors every x coordinate about 24: +1 points the arrow right (forward), -1 points it left
  // (back).
  const double s = forward ? 1 : -1;
  WhitePolygon(p,
               {{24 - s * 11, 21},
                {24 + s * 1, 21},
                {24 + s * 1, 13},
                {24 + s * 12, 24},
                {24 + s * 1, 35},
                {24 + s * 1, 27},
                {24 - s * 11, 27}},
               1);
}

void DrawBack(QPainter& p, bool hot) { DrawArrowDisc(p, hot, false); }
void DrawForward(QPainter& p, bool hot) { DrawArrowDisc(p, hot, true); }

void DrawBrowserStop(QPainter& p, bool hot) {
  Disc(p, {24, 24}, 20, Tone(QColor(245, 95, 80), hot), Tone(QColor(175, 25, 25), hot));
  p.setPen(QPen(Qt::white, 5.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(17, 17), QPointF(31, 31));
  p.drawLine(QPointF(31, 17), QPointF(17, 31));
}

void DrawRefresh(QPainter& p, bool hot) {
  const QColor green = Tone(QColor(40, 160, 60), hot);
  // A clockwise ring with its gap at the upper left; the head at the ring's end points
  // along the ring, up into the gap.
  const QRectF ring(9, 9, 30, 30);
  // Qt angles are in degrees, counter-clockwise from three o'clock. Starting at 100 (just left of
  // top) and sweeping -290 goes clockwise and ends at -190, that is 170, just above nine o'clock.
  // That leaves the 70-degree gap at the upper left.
  const double startAngle = 100;
  const double sweep = -290;
  QPainterPath arc;
  arc.arcMoveTo(ring, startAngle);
  arc.arcTo(ring, startAngle, sweep);
  p.setBrush(Qt::NoBrush);
  // The wide dark stroke is drawn first and the narrower green one over it, leaving a dark edge of
  // 1.25 units on each side of the ring.
  p.setPen(QPen(green.darker(135), 9, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(arc);
  p.setPen(QPen(green, 6.5, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(arc);

  const double end = (startAngle + sweep) * M_PI / 180;
  // After arcTo the path's current position is the arc's end point, which is where the head goes.
  const QPointF tip = arc.currentPosition();
  // A ring point at angle t is (cos t, -sin t) in screen coordinates, so moving clockwise (t
  // decreasing) heads along (sin t, cos t). At 170 degrees that is about (0.17, -0.98), nearly
  // straight up into the gap.
  const QPointF along(std::sin(end), std::cos(end));  // clockwise direction of travel
  const QPointF across(along.y(), -along.x());
  p.setPen(QPen(green.darker(135), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(green);
  // The base spans 18 units across the ring, wider than the 9-unit stroke, and the point lies 10
  // units ahead along the travel direction.
  p.drawPolygon(QPolygonF({tip + across * 9, tip - across * 9, tip + along * 10}));
}

void DrawHome(QPainter& p, bool hot) {
  const QColor roof = Tone(QColor(210, 60, 45), hot);
  p.setPen(QPen(QColor(130, 100, 70), 1.5));
  p.setBrush(Tone(QColor(245, 225, 185), hot));
  p.drawRect(QRectF(12, 22, 24, 20));
  p.setBrush(Tone(QColor(140, 85, 40), hot));
  p.drawRect(QRectF(20.5, 29, 7, 13));
  p.setPen(QPen(roof.darker(140), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(roof);
  p.drawPolygon(QPolygonF({QPointF(4, 25), QPointF(24, 6), QPointF(44, 25), QPointF(39, 28),
                           QPointF(24, 14), QPointF(9, 28)}));
}

// ---- kind icons with their shared mask ---------------------------------------------------

const QRect kBadge(1, 1, 30, 30);

// The one rounded shape used both for the mask and for clipping the icon, so the two always agree.
QPainterPath BadgeShape() {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(kBadge), 7, 7);
  return shape;
}

// A mask of a square image: black where the shape is drawn, white where the background stays.
QImage MaskOf(int size, const QPainterPath& shape) {
  // No anti-aliasing hint is set, so the mask has only pure black and pure white pixels, with hard
  // edges.
  QImage mask(size, size, QImage::Format_RGB32);
  mask.fill(Qt::white);
  QPainter p(&mask);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(shape);
  return mask;
}

QImage KindMask() { return MaskOf(32, BadgeShape()); }

using Pictogram = std::function<void(QPainter&, const QColor& badge)>;

// The badge covers exactly the black of the mask; outside it the icon is black, as the
// masked drawing expects.
QImage KindIcon(const QColor& colour, const Pictogram& pictogram) {
  // Pixels outside the badge are forced to black after drawing, as the masked drawing expects.
  const QImage mask = KindMask();
  QImage icon(32, 32, QImage::Format_RGB32);
  icon.fill(Qt::black);
  QPainter p(&icon);
  p.setClipPath(BadgeShape());
  QLinearGradient fill(0, 1, 0, 31);
  fill.setColorAt(0, colour.lighter(135));
  fill.setColorAt(1, colour);
  p.fillRect(kBadge, fill);
  // Anti-aliasing is switched on only after the clipped gradient fill, for the border and the
  // pictogram.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour.darker(135), 1.5));
  p.setBrush(Qt::NoBrush);
  // The border is inset by half its 1.5 pen width so the stroke stays inside kBadge; the radius
  // shrinks from 7 to 6.5 to match.
  p.drawRoundedRect(QRectF(kBadge).adjusted(0.75, 0.75, -0.75, -0.75), 6.5, 6.5);
  pictogram(p, colour);
  // Painting ends before the pixel loop, so the loop works on the finished picture.
  p.end();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Every pixel that is not black in the mask is background, and it becomes black here, which
      // also clears any anti-aliased spill past the badge.
      if (mask.pixel(x, y) != qRgb(0, 0, 0)) icon.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  return icon;
}

QPen WhiteStroke(double width) {
  return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void SelectAllPictogram(QPainter& p, const QColor&) {
  p.setPen(WhiteStroke(4));
  p.drawPolyline(QPolygonF({QPointF(8, 16.5), QPointF(13.5, 22), QPointF(24, 10)}));
}

void SelectNonePictogram(QPainter& p, const QColor&) {
  p.setPen(WhiteStroke(2.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(9, 9, 14, 14), 2, 2);
}

void PagePictogram(QPainter& p, const QColor& badge) {
  QPainterPath sheet;
  sheet.moveTo(9, 6);
  sheet.lineTo(19, 6);
  sheet.lineTo(24, 11);
  sheet.lineTo(24, 26);
  sheet.lineTo(9, 26);
  sheet.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.setBrush(badge.lighter(150));
  p.drawPolygon(QPolygonF({QPointF(19, 6), QPointF(24, 11), QPointF(19, 11)}));
  p.setPen(QPen(badge, 1.6, Qt::SolidLine, Qt::RoundCap));
  // Three text lines at y 14, 18 and 22, drawn in the badge colour on the white sheet.
  for (int y = 14; y <= 22; y += 4) p.drawLine(QPointF(12, y), QPointF(21, y));
}

void TextPictogram(QPainter& p, const QColor&) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // A crossbar, a stem and a foot together form a T.
  p.drawRect(QRectF(8, 7, 16, 4));
  p.drawRect(QRectF(14, 7, 4, 18));
  p.drawRect(QRectF(11.5, 23, 9, 2.2));
}

void PicturePictogram(QPainter& p, const QColor&) {
  p.setPen(WhiteStroke(2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(6, 8, 20, 16), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(8, 22), QPointF(13.5, 14.5), QPointF(17.5, 19),
                           QPointF(20.5, 16), QPointF(24, 22)}));
  p.drawEllipse(QPointF(20.5, 12.5), 2, 2);
}

void MusicPictogram(QPainter& p, const QColor&) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(
      QPolygonF({QPointF(12, 8.5), QPointF(24, 5.5), QPointF(24, 9.5), QPointF(12, 12.5)}));
  p.drawRect(QRectF(12, 9, 2.2, 13));
  p.drawRect(QRectF(21.8, 6, 2.2, 14));
  // save and restore keep each note head's translate and rotate from carrying over to the next
  // one.
  p.save();
  p.translate(10.5, 22.5);
  p.rotate(-20);
  p.drawEllipse(QPointF(0, 0), 3.6, 2.7);
  p.restore();
  p.save();
  p.translate(20.3, 20.5);
  p.rotate(-20);
  p.drawEllipse(QPointF(0, 0), 3.6, 2.7);
  p.restore();
}

void FlashPictogram(QPainter& p, const QColor&) {
  p.setPen(WhiteStroke(1));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(19, 4), QPointF(9, 18), QPointF(15.5, 18), QPointF(12.5, 28),
                           QPointF(23, 13), QPointF(16.5, 13), QPointF(21, 4)}));
}

void VideoPictogram(QPainter& p, const QColor& badge) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(5, 8, 22, 16), 2, 2);
  p.setBrush(badge);
  // Sprocket holes at x 7, 11, 15, 19 and 23, along both the top and the bottom of the film.
  for (int x = 7; x <= 23; x += 4) {
    p.drawRect(QRectF(x, 9.5, 2, 2));
    p.drawRect(QRectF(x, 20.5, 2, 2));
  }
  p.drawPolygon(QPolygonF({QPointF(13.5, 13), QPointF(13.5, 19), QPointF(19, 16)}));
}

// ---- floating window icon (19 x 19, with mask), settings picture, close cross, app icon --

QPainterPath FloatIconShape() {
  QPainterPath shape;
  // A circle filling the whole 19 x 19 square, shared by FloatIcon's clip and its mask.
  shape.addEllipse(QRectF(0, 0, 19, 19));
  return shape;
}

QImage FloatIconMask() { return MaskOf(19, FloatIconShape()); }

// Built like KindIcon: a clipped gradient, an anti-aliased arrow, then black wherever the mask is
// not black.
QImage FloatIcon() {
  const QImage mask = FloatIconMask();
  QImage icon(19, 19, QImage::Format_RGB32);
  icon.fill(Qt::black);
  QPainter p(&icon);
  p.setClipPath(FloatIconShape());
  QLinearGradient fill(0, 0, 0, 19);
  fill.setColorAt(0, QColor(255, 225, 90));
  fill.setColorAt(1, QColor(240, 160, 20));
  p.fillRect(0, 0, 19, 19, fill);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor arrow(20, 55, 170);
  p.setPen(QPen(arrow, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(arrow);
  p.drawPolygon(QPolygonF({QPointF(7.5, 3.5), QPointF(11.5, 3.5), QPointF(11.5, 9),
                           QPointF(14.5, 9), QPointF(9.5, 15), QPointF(4.5, 9), QPointF(7.5, 9)}));
  p.end();
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 19; ++x) {
      if (mask.pixel(x, y) != qRgb(0, 0, 0)) icon.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  return icon;
}

QImage SettingsPicture() {
  // Drawn straight onto the dialog's face colour, with no key colour or mask.
  QImage image(60, 52, QImage::Format_RGB32);
  image.fill(kDialogFace);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(26, 26);
  QPolygonF gear;
  const int teeth = 9;
  // 36 vertices 10 degrees apart. In each group of four, two sit at radius 21 and two at 16.5,
  // which gives nine teeth of 40 degrees each, with a 10-degree flat top.
  for (int i = 0; i < teeth * 4; ++i) {
    const double angle = i * 2 * M_PI / (teeth * 4);
    const double r = (i % 4 == 0 || i % 4 == 1) ? 21 : 16.5;
    gear << QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
  }
  QLinearGradient fill(0, 5, 0, 47);
  fill.setColorAt(0, QColor(150, 170, 195));
  fill.setColorAt(1, QColor(75, 95, 125));
  QPainterPath body;
  body.addPolygon(gear);
  body.closeSubpath();
  // The hub circle is added to the same path; under QPainterPath's default odd-even fill it stays
  // a hole.
  body.addEllipse(c, 6.5, 6.5);
  p.setPen(QPen(QColor(55, 70, 95), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(body);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(205, 215, 230), 1.5));
  p.drawEllipse(c, 11, 11);
  // The tip at (48, 49) puts the arrow at the lower right, beside the gear.
  DownArrow(p, {48, 49}, 17, 24, QColor(40, 160, 50));
  return image;
}

QImage CloseCross() {
  // Seven rows of eight characters: X gives a dark grey pixel and anything else a near-white one.
  static const char* const rows[] = {"XX....XX", ".XX..XX.", "..XXXX..", "...XX...",
                                     "..XXXX..", ".XX..XX.", "XX....XX"};
  QImage image(8, 7, QImage::Format_RGB32);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 8; ++x) {
      image.setPixel(x, y, rows[y][x] == 'X' ? qRgb(64, 64, 64) : qRgb(240, 240, 240));
    }
  }
  return image;
}

// The hot flag is ignored. The globe is smaller and moved up and left so the arrow fits at the
// lower right.
void DrawAppIcon(QPainter& p, bool) {
  Globe(p, {21, 21}, 18.5, false);
  DownArrow(p, {36, 46}, 20, 25, QColor(45, 170, 55));
}

}  // namespace

int main(int argc, char** argv) {
  // Takes exactly one argument, the output folder; otherwise it prints usage and returns 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  g_outDir = QString::fromLocal8Bit(argv[1]);

  const std::vector<Draw> mainToolbar = {DrawStart,  DrawViewResults, DrawBatch,
                                         DrawBrowse, DrawStop,        DrawTimed};
  const std::vector<Draw> browserToolbar = {DrawBack, DrawForward, DrawBrowserStop, DrawRefresh,
                                            DrawHome};
  // id and name both go into each kind icon's file name.
  struct Kind {
    int id;
    const char* name;
    QColor colour;
    Pictogram pictogram;
  };
  const Kind kinds[] = {
      {137, "select_all", QColor(40, 155, 60), SelectAllPictogram},
      {138, "select_none", QColor(128, 134, 145), SelectNonePictogram},
      {139, "page", QColor(45, 115, 205), PagePictogram},
      {140, "text", QColor(20, 140, 138), TextPictogram},
      {141, "picture", QColor(230, 130, 25), PicturePictogram},
      {142, "music", QColor(135, 75, 195), MusicPictogram},
      {143, "flash", QColor(215, 55, 45), FlashPictogram},
      {144, "video", QColor(55, 70, 165), VideoPictogram},
  };

  // The && chain stops at the first failed write, and no later image is drawn or saved.
  bool ok = Save(Strip(mainToolbar, 48, false), QStringLiteral("toolbar_133.bmp")) &&
            Save(Strip(mainToolbar, 48, true), QStringLiteral("toolbar_hot_134.bmp")) &&
            Save(Strip(browserToolbar, 32, false), QStringLiteral("browser_toolbar_146.bmp")) &&
            Save(KindMask(), QStringLiteral("kind_mask_107.bmp")) &&
            Save(FloatIcon(), QStringLiteral("float_icon_115.bmp")) &&
            Save(FloatIconMask(), QStringLiteral("float_icon_mask_147.bmp")) &&
            Save(SettingsPicture(), QStringLiteral("settings_picture_105.bmp")) &&
            Save(CloseCross(), QStringLiteral("close_cross_135.bmp"));
  for (const Kind& kind : kinds) {
    // Once ok is false, later kinds are skipped. The page kind, for example, is written as
    // kind_page_139.bmp.
    ok = ok && Save(KindIcon(kind.colour, kind.pictogram),
                    QStringLiteral("kind_%1_%2.bmp").arg(QLatin1String(kind.name)).arg(kind.id));
  }
  // The window uses 16, 32, 48 and 256; the desktop's icon theme gets every size.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    // Each size is rendered directly from the design, not scaled from another size, so the
    // anti-aliasing fits every pixel grid.
    ok = ok &&
         Save(Render(DrawAppIcon, size, false), QStringLiteral("app_icon_128_%1.png").arg(size));
  }
  // Returns 0 only if every image was written, otherwise 1.
  return ok ? 0 : 1;
}
