#include "crawl/DiskName.h"

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/PercentEscape.h"

namespace zanbo {
namespace {

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
        HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// A GBK code that stands for a character of its own: not a user-defined code, which the
// converter maps into the private use area.
bool IsGbkCharacter(std::string_view pair) {
  std::string utf8 = GbkToUtf8(pair);
  if (utf8.size() != 3) return utf8.size() == 2;
  unsigned cp = ((utf8[0] & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
  return cp < 0xE000 || cp > 0xF8FF;
}

// GBK bytes kept where they are characters, every other byte above ASCII as "_".
std::string GbkOrUnderscores(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = bytes[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (IsGbkLead(c) && i + 1 < bytes.size() &&
               IsGbkTrail(static_cast<unsigned char>(bytes[i + 1])) &&
               IsGbkCharacter(std::string_view(bytes).substr(i, 2))) {
      out.append(bytes, i, 2);
      ++i;
    } else {
      out += '_';
    }
  }
  return out;
}

}  // namespace

std::string DiskNameFromAddressPart(std::string_view component) {
  std::string bytes = PercentDecoded(component);
  std::string name = IsValidUtf8(bytes) ? Utf8ToGbk(bytes) : GbkOrUnderscores(bytes);
  // A line break or a tab in a file name helps nobody and upsets every tool.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return SafeComponent(name);
}

std::string LinkTextOfDiskName(std::string_view gbkName) {
  std::string utf8 = GbkToUtf8(gbkName), out;
  out.reserve(utf8.size());
  for (unsigned char c : utf8) {
    bool plain = c > 0x20 && c < 0x7F && c != '%' && c != '#' && c != '?' && c != '"' &&
                 c != '\'' && c != '<' && c != '>' && c != '\\';
    if (plain)
      out += static_cast<char>(c);
    else
      AppendPercentEscape(out, c);
  }
  return out;
}

}  // namespace zanbo
