#include "crawl/AddressSpelling.h"

#include <algorithm>
#include <cstring>

#include "platform/Charset.h"
#include "platform/Gbk.h"
#include "platform/PercentEscape.h"

namespace zanbo {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool NeedsEscape(unsigned char c) { return c <= 0x20 || c >= 0x7F; }

bool HasEscapeWork(std::string_view address) {
  for (unsigned char c : address)
    if (c == '%' || NeedsEscape(c)) return true;
  return false;
}

// The user's text as UTF-8; a byte that was no GBK character stays the byte it was.
std::string EngineTextAsUtf8(std::string_view gbk) {
  std::string utf8 = GbkToUtf8(gbk), out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // GbkToUtf8 carries such a byte as U+F780..U+F7FF: EF 9E 80 .. EF 9F BF.
    if (i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i]) == 0xEF &&
        (static_cast<unsigned char>(utf8[i + 1]) & 0xFE) == 0x9E) {
      unsigned cp = ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);  // 0x780..0x7FF
      out += static_cast<char>(cp - 0x700);
      i += 2;
      continue;
    }
    out += utf8[i];
  }
  return out;
}

}  // namespace

std::string SpelledAddress(std::string_view address, RawBytes raw) {
  // Most addresses are plain ASCII without escapes: nothing to do.
  if (!HasEscapeWork(address)) return std::string(address);
  std::string converted;
  if (raw == RawBytes::EngineText) {
    converted = EngineTextAsUtf8(address);
    address = converted;
  }
  // GBK bytes: the second byte of a character ("乗" is 0x81 "\\") is part of the character,
  // escaped as a browser escapes it unless it is unreserved.
  const bool gbk = raw == RawBytes::AsWritten && !IsValidUtf8(address);
  std::string out;
  out.reserve(address.size() + address.size() / 2);
  for (size_t i = 0; i < address.size(); ++i) {
    unsigned char c = address[i];
    if (gbk && c >= 0x81 && c <= 0xFE && i + 1 < address.size()) {
      unsigned char trail = address[i + 1];
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
        AppendPercentEscape(out, c);
        if (IsUnreserved(trail))
          out += static_cast<char>(trail);
        else
          AppendPercentEscape(out, trail);
        ++i;
        continue;
      }
    }
    if (c == '%' && i + 2 < address.size() && HexDigitValue(address[i + 1]) >= 0 &&
        HexDigitValue(address[i + 2]) >= 0) {
      unsigned char value = static_cast<unsigned char>(HexDigitValue(address[i + 1]) * 16 +
                                                       HexDigitValue(address[i + 2]));
      if (IsUnreserved(value)) {
        out += static_cast<char>(value);
      } else {
        AppendPercentEscape(out, value);
      }
      i += 2;
    } else if (NeedsEscape(c) || c == '%') {  // a "%" that starts no escape is a "%"
      AppendPercentEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void SpellAddressInPlace(char* field, size_t size, RawBytes raw) {
  if (!field || size == 0) return;
  std::string_view current(field, strnlen(field, size - 1));
  if (!HasEscapeWork(current)) return;
  std::string spelled = SpelledAddress(current, raw);
  size_t n = std::min(spelled.size(), size - 1);
  // An escape is never cut in two.
  if (n < spelled.size()) {
    if (n >= 1 && spelled[n - 1] == '%')
      n -= 1;
    else if (n >= 2 && spelled[n - 2] == '%')
      n -= 2;
  }
  std::memcpy(field, spelled.data(), n);
  field[n] = '\0';
}

}  // namespace zanbo
