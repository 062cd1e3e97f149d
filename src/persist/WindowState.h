// The window-state record (config.ini): 2,076 bytes, little-endian, written in text mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zanbo {

constexpr size_t kWindowStateSize = 2076;
constexpr size_t kSavedAddressSize = 2000;  // with its terminator

struct WindowState {
  uint8_t floatingShown = 1;
  uint8_t reserved1[3] = {};  // unknown to us: kept as read
  int32_t mainLeft = 0, mainTop = 0, mainWidth = 0, mainHeight = 0;
  int32_t floatingLeft = 0, floatingTop = 0;
  uint8_t autoOpen = 0;  // open the result folder when a run ends
  uint8_t reserved29[3] = {};
  int32_t kinds[6] = {};  // page, text, picture, music, flash, video: 1 checked
  uint8_t reserved56[4] = {};
  int32_t depthIndex = 0;  // 0..9 levels, 10 unlimited, -1 nothing selected
  uint8_t skin = 9;
  uint8_t timedStarted = 0;
  uint8_t reserved66[2] = {};
  int32_t repeatCount = -2;
  int32_t repeatInterval = 60;
  char address[kSavedAddressSize] = {};  // GBK
};

extern WindowState g_windowState;

std::string EncodeWindowState(const WindowState& state);
// Nullopt unless bytes holds exactly one record. The saved address is cut at its last byte.
std::optional<WindowState> DecodeWindowState(std::string_view bytes);

}  // namespace zanbo
