/*
 * Paints a push button entirely by hand instead of using the style. paintEvent draws a white,
 * black-outlined rounded base, then a gradient face inset by kEdge, an orange bevel frame while
 * hovered, and a centred caption. The enter and leave handlers keep m_hovered current and ask for
 * a repaint. The hover flag and the pressed look (focus, down or default) choose the face colours,
 * the frame colours and the caption size. DrawFace and DrawHoverFrame are virtual, so a subclass
 * can redraw those parts while paintEvent keeps the order.
 */
#include "ui/controls/CSkinButton.h"

#include <QEnterEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace zanbo {
namespace {

// The face gradient always spans steps 0 to 63, whatever the face's height.
constexpr int kGradientSteps = 64;
constexpr int kEdge = 2;  // the system's 3-D edge, in pixels, on every side of the face

const QColor kLightWide(250, 202, 106);
const QColor kDarkWide(238, 166, 22);
const QColor kLightNarrow(252, 210, 121);
const QColor kDarkNarrow(229, 151, 0);
const QColor kEmbossLight(255, 255, 255);
const QColor kEmbossShadow(128, 128, 128);

// Maps step i (0..63) to a near-white colour that darkens as i grows: i/3 darkens fastest and i/5
// slowest, so which channel gets which value sets the tint. For i = 63, a = 240, b = 234 and c =
// 243: hovered and not pressed gives (240,240,243), while not hovered and pressed gives
// (234,234,240). At i = 0 every variant is pure white.
QColor FaceColour(int i, bool hovered, bool pressedLook) {
  const int a = 255 - i / 4;
  const int b = 255 - i / 3;
  const int c = 255 - i / 5;
  if (hovered) return pressedLook ? QColor(a, a, b) : QColor(a, a, c);
  return pressedLook ? QColor(b, b, a) : QColor(b, b, c);
}

QPen FramePen(const QColor& colour, int width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

CSkinButton::CSkinButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void CSkinButton::SetCaptionStyle(quint8 style) {
  m_captionStyle = style;
  update();
}

void CSkinButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QPushButton::enterEvent(event);
}

void CSkinButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QPushButton::leaveEvent(event);
}

void CSkinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect whole = rect();

  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  // The -1 keeps the 1-pixel pen's right and bottom strokes inside the widget.
  painter.drawRoundedRect(whole.adjusted(0, 0, -1, -1), 2.5, 2.5);

  // DrawFace reads this member, so it must be set before that call.
  m_pressedLook = hasFocus() || isDown() || isDefault();
  // For an 80x24 widget the face runs from (2,2) to (77,21), 76x20 pixels.
  const QRect face = whole.adjusted(kEdge, kEdge, -kEdge, -kEdge);
  DrawFace(painter, face);
  if (m_hovered) DrawHoverFrame(painter, face, isDown());
  DrawCaption(painter, face, isDown());
}

void CSkinButton::DrawFace(QPainter& painter, const QRect& face) {
  const int height = face.height();
  // One pixel wider than the face on each side, and one line above and below it that stops
  // short of the corners, so the gradient meets the rounded outline without gaps.
  painter.fillRect(face.left() + 1, face.top() - 1, face.width() - 2, 1,
                   FaceColour(0, m_hovered, m_pressedLook));
  // Row r uses step r*63/height. With height 20, row 0 gets step 0 and row 19 gets step 59, so the
  // extra line below, at step 63, is the darkest. A zero height skips the loop, so there is no
  // division by zero.
  for (int row = 0; row < height; ++row) {
    painter.fillRect(face.left() - 1, face.top() + row, face.width() + 2, 1,
                     FaceColour(row * (kGradientSteps - 1) / height, m_hovered, m_pressedLook));
  }
  painter.fillRect(face.left() + 1, face.bottom() + 1, face.width() - 2, 1,
                   FaceColour(kGradientSteps - 1, m_hovered, m_pressedLook));
}

void CSkinButton::DrawHoverFrame(QPainter& painter, const QRect& face, bool pushed) {
  // r and b are one past the face's last column and row.
  const int l = face.left();
  const int t = face.top();
  const int r = face.right() + 1;
  const int b = face.bottom() + 1;
  // Light top-left and dark bottom-right look raised; pushing swaps them.
  painter.setPen(FramePen(pushed ? kDarkWide : kLightWide, 5));
  painter.drawLine(l, b - 1, l, t + 1);
  painter.setPen(FramePen(pushed ? kLightWide : kDarkWide, 5));
  painter.drawLine(r - 1, b - 1, r - 1, t);
  painter.setPen(FramePen(pushed ? kDarkNarrow : kLightNarrow, 4));
  painter.drawLine(l - 1, t, r - 2, t);
  painter.setPen(FramePen(pushed ? kLightNarrow : kDarkNarrow, 4));
  painter.drawLine(l, b, r - 1, b);
}

void CSkinButton::DrawCaption(QPainter& painter, const QRect& face, bool pushed) {
  // The default style 2, like any value but 1, gives the large caption sizes.
  const bool small = m_captionStyle == kSmallCaptions;
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(small ? (m_hovered ? 12 : 10) : (m_hovered ? 20 : 16));
  painter.setFont(font);

  const QString caption = text();
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(caption);
  const int height = metrics.height();
  // The +1 is needed because right() is the last pixel inside: a face from 2 to 77 has its centre
  // at 40.
  const int centreX = (face.left() + face.right() + 1) / 2;
  const int centreY = (face.top() + face.bottom() + 1) / 2;
  // drawText takes the baseline, so adding the ascent to the text block's top lowers the text to
  // sit centred.
  QPoint origin(centreX - width / 2, centreY - height / 2 + metrics.ascent());
  if (pushed) origin += QPoint(2, 2);

  // When disabled, a white copy is drawn one pixel down and right, and the grey caption goes on
  // top of it, giving an engraved look.
  if (isEnabled()) {
    painter.setPen(Qt::black);
  } else {
    painter.setPen(kEmbossLight);
    painter.drawText(origin + QPoint(1, 1), caption);
    painter.setPen(kEmbossShadow);
  }
  painter.drawText(origin, caption);
}

}  // namespace zanbo
