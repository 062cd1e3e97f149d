// The ten skins of the main window: each is one background colour, chosen by a menu command.
#pragma once

#include <QColor>
#include <array>

namespace zanbo {

struct Skin {
  int command;
  const char* menuText;  // UTF-8
  QRgb colour;
};

inline constexpr int kSkinCount = 10;
inline constexpr int kDefaultSkin = 9;

// By skin index, 0..9.
const std::array<Skin, kSkinCount>& Skins();

// The order of the skin sub-menu, by skin index.
inline constexpr std::array<int, kSkinCount> kSkinMenuOrder = {0, 1, 8, 2, 3, 4, 5, 6, 7, 9};

// A stored index above 9 means skin 9.
inline int ClampSkin(int index) { return index < 0 || index > 9 ? kDefaultSkin : index; }

}  // namespace zanbo
