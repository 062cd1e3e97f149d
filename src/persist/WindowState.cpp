/*
 * Converts WindowState to and from its fixed 2,076-byte form on disk. Each field sits at an offset
 * listed in Offset. Integers are written byte by byte, lowest byte first, so the layout is
 * little-endian on any host. Reserved ranges are copied through unchanged, so bytes this code does
 * not use survive a load and a save. Decoding accepts only a buffer of exactly the record's size.
 */
#include "persist/WindowState.h"

#include <cstring>

namespace zanbo {

WindowState g_windowState;

namespace {

// Field offsets of the record on disk.
enum Offset : size_t {
  kFloatingShown = 0,
  kReserved1 = 1,
  kMainLeft = 4,
  kMainTop = 8,
  kMainWidth = 12,
  kMainHeight = 16,
  kFloatingLeft = 20,
  kFloatingTop = 24,
  kAutoOpen = 28,
  kReserved29 = 29,
  kKinds = 32,
  kReserved56 = 56,
  kDepthIndex = 60,
  kSkin = 64,
  kTimedStarted = 65,
  kReserved66 = 66,
  kRepeatCount = 68,
  kRepeatInterval = 72,
  kAddress = 76,
};
// The offsets must end exactly at the record's size. A field that is added or resized without
// moving the address stops the build here.
static_assert(kAddress + kSavedAddressSize == kWindowStateSize);

void PutInt(std::string& out, size_t at, int32_t value) {
  // Casting to unsigned first keeps the shifts well defined for negative values. A repeat count of
  // -2, for example, is stored as FE FF FF FF.
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int32_t GetInt(std::string_view in, size_t at) {
  uint32_t v = 0;
  // Each byte is widened as unsigned, so a stored 0xFF adds 255 instead of sign-extending over the
  // higher bytes.
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

void PutBytes(std::string& out, size_t at, const void* bytes, size_t n) {
  std::memcpy(out.data() + at, bytes, n);
}

void GetBytes(std::string_view in, size_t at, void* bytes, size_t n) {
  std::memcpy(bytes, in.data() + at, n);
}

}  // namespace

std::string EncodeWindowState(const WindowState& s) {
  std::string out(kWindowStateSize, '\0');
  out[kFloatingShown] = static_cast<char>(s.floatingShown);
  PutBytes(out, kReserved1, s.reserved1, sizeof s.reserved1);
  PutInt(out, kMainLeft, s.mainLeft);
  PutInt(out, kMainTop, s.mainTop);
  PutInt(out, kMainWidth, s.mainWidth);
  PutInt(out, kMainHeight, s.mainHeight);
  PutInt(out, kFloatingLeft, s.floatingLeft);
  PutInt(out, kFloatingTop, s.floatingTop);
  out[kAutoOpen] = static_cast<char>(s.autoOpen);
  PutBytes(out, kReserved29, s.reserved29, sizeof s.reserved29);
  for (int i = 0; i < 6; ++i) PutInt(out, kKinds + 4 * i, s.kinds[i]);
  PutBytes(out, kReserved56, s.reserved56, sizeof s.reserved56);
  PutInt(out, kDepthIndex, s.depthIndex);
  out[kSkin] = static_cast<char>(s.skin);
  out[kTimedStarted] = static_cast<char>(s.timedStarted);
  PutBytes(out, kReserved66, s.reserved66, sizeof s.reserved66);
  PutInt(out, kRepeatCount, s.repeatCount);
  PutInt(out, kRepeatInterval, s.repeatInterval);
  PutBytes(out, kAddress, s.address, kSavedAddressSize);
  // The last byte is the address's terminator. It is forced to zero so that a full 2,000-byte
  // address still reads back terminated.
  out.back() = '\0';
  return out;
}

std::optional<WindowState> DecodeWindowState(std::string_view in) {
  if (in.size() != kWindowStateSize) return std::nullopt;
  WindowState s;
  s.floatingShown = static_cast<uint8_t>(in[kFloatingShown]);
  GetBytes(in, kReserved1, s.reserved1, sizeof s.reserved1);
  s.mainLeft = GetInt(in, kMainLeft);
  s.mainTop = GetInt(in, kMainTop);
  s.mainWidth = GetInt(in, kMainWidth);
  s.mainHeight = GetInt(in, kMainHeight);
  s.floatingLeft = GetInt(in, kFloatingLeft);
  s.floatingTop = GetInt(in, kFloatingTop);
  s.autoOpen = static_cast<uint8_t>(in[kAutoOpen]);
  GetBytes(in, kReserved29, s.reserved29, sizeof s.reserved29);
  for (int i = 0; i < 6; ++i) s.kinds[i] = GetInt(in, kKinds + 4 * i);
  GetBytes(in, kReserved56, s.reserved56, sizeof s.reserved56);
  s.depthIndex = GetInt(in, kDepthIndex);
  s.skin = static_cast<uint8_t>(in[kSkin]);
  s.timedStarted = static_cast<uint8_t>(in[kTimedStarted]);
  GetBytes(in, kReserved66, s.reserved66, sizeof s.reserved66);
  s.repeatCount = GetInt(in, kRepeatCount);
  s.repeatInterval = GetInt(in, kRepeatInterval);
  GetBytes(in, kAddress, s.address, kSavedAddressSize);
  // The same on reading: a damaged file cannot leave the address without a terminator.
  s.address[kSavedAddressSize - 1] = '\0';
  return s;
}

}  // namespace zanbo
