/*
 * Converts between CP936 and UTF-8 with per-thread iconv converters: Converter::Run feeds input
 * until iconv stops at a sequence it cannot take. GbkToUtf8 then carries that one byte as a
 * three-byte private-use code point and resumes. Utf8ToGbk turns such a code point back into its
 * byte, and any other stopping sequence into percent escapes. All-ASCII input is returned
 * unchanged.
 */
#include "platform/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace zanbo {
namespace {

constexpr unsigned kRawByteBase = 0xF700;  // U+F780..U+F7FF carry the raw bytes 0x80..0xFF

// iconv descriptors are not safe to share between threads: one pair per thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; returns the number of input bytes consumed.
  size_t Run(const char* in, size_t len, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return 0;
    // Resets the shift state, so a partial sequence left by an earlier call does not carry into
    // this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t left = len;
    char buf[4096];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, dst - buf);
      // E2BIG only means buf is full, so it is drained and the loop goes on; any other error (an
      // invalid or incomplete sequence) stops with src at the offending byte.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) break;
    }
    return len - left;
  }

 private:
  iconv_t cd_;
};

Converter& ToUtf8() {
  thread_local Converter c("UTF-8", "CP936");
  return c;
}
Converter& ToGbk() {
  thread_local Converter c("CP936", "UTF-8");
  return c;
}

// Writes cp as three UTF-8 bytes, which only fits 0x0800..0xFFFF; 0xF780, for example, gives EF 9E
// 80.
void AppendCodePoint(unsigned cp, std::string& out) {
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

// Length of the UTF-8 sequence that starts at s (1 when it is not a valid start).
size_t Utf8SequenceLength(const unsigned char* s, size_t left) {
  size_t n = s[0] < 0x80         ? 1
             : (s[0] >> 5) == 6  ? 2
             : (s[0] >> 4) == 14 ? 3
             : (s[0] >> 3) == 30 ? 4
                                 : 1;
  // A sequence running past the end, or with a byte that is not 10xxxxxx, counts as one byte, so
  // the caller moves on by one.
  if (n > left) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((s[i] & 0xC0) != 0x80) return 1;
  return n;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  size_t pos = 0;
  while (pos < gbk.size()) {
    pos += ToUtf8().Run(gbk.data() + pos, gbk.size() - pos, out);
    if (pos < gbk.size()) {
      AppendCodePoint(kRawByteBase + static_cast<unsigned char>(gbk[pos]), out);
      ++pos;
    }
  }
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    pos += ToGbk().Run(utf8.data() + pos, utf8.size() - pos, out);
    if (pos >= utf8.size()) break;
    auto s = reinterpret_cast<const unsigned char*>(utf8.data() + pos);
    size_t n = Utf8SequenceLength(s, utf8.size() - pos);
    unsigned cp = n == 3 ? ((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F) : 0;
    if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF) {
      out += static_cast<char>(cp - kRawByteBase);
    } else {
      for (size_t i = 0; i < n; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", s[i]);
        out += hex;
      }
    }
    pos += n;
  }
  return out;
}

}  // namespace zanbo
