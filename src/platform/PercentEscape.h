// Percent-escapes (RFC 3986, 2.1) as addresses, names on disk and rewritten links share them.
#pragma once

#include <string>

namespace zanbo {

// The value of a hex digit of either case, or -1.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends "%XX" for c, with uppercase hex.
inline void AppendPercentEscape(std::string& out, unsigned char c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += {'%', kHex[c >> 4], kHex[c & 15]};
}

}  // namespace zanbo
