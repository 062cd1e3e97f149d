// The eight 32 x 32 icons painted beside the main window's option buttons (select all,
// select none, page, text, picture, music, flash, video), each drawn through the shared
// mask: black in the mask shows the icon, white lets the window's background through.
#pragma once

#include <QImage>
#include <QPixmap>
#include <array>

class QPainter;

namespace zanbo {

// The icon with the mask turned into its alpha channel.
QPixmap MaskedIcon(const QImage& icon, const QImage& mask);

class KindIcons {
 public:
  static constexpr int kCount = 8;
  static constexpr int kLeft = 10;
  static constexpr int kFirstTop = 132;
  static constexpr int kStep = 58;

  // Loads bitmaps 137 to 144 and mask 107; an icon that cannot be loaded stays empty.
  KindIcons();

  // Draws every loaded icon at (10, 132 + 58 k); empty ones are skipped.
  void Paint(QPainter& painter) const;
  // The index of the icon whose 32 x 32 square holds the point, else -1.
  static int IconAt(QPoint point);

 private:
  std::array<QPixmap, kCount> m_icons;
};

}  // namespace zanbo
