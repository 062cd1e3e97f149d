/*
 * Holds the table of skins, each pairing a command id offset from the first skin command with its
 * menu text and background colour.
 */
#include "ui/SkinColours.h"

#include "ui/CommandIds.h"

namespace zanbo {

const std::array<Skin, kSkinCount>& Skins() {
  // Built once on the first call; entry i carries command kFirstSkin + i, so the skin index and
  // the command offset agree.
  static const std::array<Skin, kSkinCount> skins = {{
      {cmd::kFirstSkin + 0, "淡淡香草", qRgb(220, 238, 210)},
      {cmd::kFirstSkin + 1, "苹果绿", qRgb(200, 229, 185)},
      {cmd::kFirstSkin + 2, "辽阔天空", qRgb(187, 203, 246)},
      {cmd::kFirstSkin + 3, "粉红浪漫", qRgb(248, 210, 210)},
      {cmd::kFirstSkin + 4, "白银时代", qRgb(230, 230, 230)},
      {cmd::kFirstSkin + 5, "淡黄柔情", qRgb(239, 253, 183)},
      {cmd::kFirstSkin + 6, "薰衣草", qRgb(199, 168, 234)},
      {cmd::kFirstSkin + 7, "秋日原野", qRgb(244, 199, 130)},
      {cmd::kFirstSkin + 8, "旃檀香", qRgb(232, 204, 181)},
      {cmd::kFirstSkin + 9, "简单", qRgb(212, 208, 200)},
  }};
  return skins;
}

}  // namespace zanbo
