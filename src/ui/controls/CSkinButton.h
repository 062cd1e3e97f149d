// Push button with its own look: a soft vertical gradient face, an orange frame while the
// mouse rests on it, and an Arial caption that grows while hovered. The colours are fixed
// and do not follow the window's skin.
#pragma once

#include <QPushButton>

class QEnterEvent;
class QPainter;

namespace zanbo {

class CSkinButton : public QPushButton {
  Q_OBJECT

 public:
  // Caption style 1: 10 pt, 12 pt while hovered; any other value: 16 pt, 20 pt while hovered.
  static constexpr quint8 kSmallCaptions = 1;

  explicit CSkinButton(const QString& caption, QWidget* parent = nullptr);

  void SetCaptionStyle(quint8 style);
  quint8 CaptionStyle() const { return m_captionStyle; }
  bool IsHovered() const { return m_hovered; }

 protected:
  // The face and frame rectangles are GDI-like: right() and bottom() of `face` are the last
  // pixels inside it.
  virtual void DrawFace(QPainter& painter, const QRect& face);
  virtual void DrawHoverFrame(QPainter& painter, const QRect& face, bool pushed);

  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void DrawCaption(QPainter& painter, const QRect& face, bool pushed);

  quint8 m_captionStyle = 2;
  bool m_hovered = false;
  bool m_pressedLook = false;  // recomputed at each paint: focus, pushed or default button
};

}  // namespace zanbo
