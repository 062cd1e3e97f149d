#include "platform/Charset.h"

#include <iconv.h>

#include <cerrno>

namespace zanbo {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at s (0 when there is none); *cut is set when
// the bytes end inside a sequence that was well-formed so far.
size_t Utf8SequenceAt(const unsigned char* s, size_t left, bool* cut) {
  *cut = false;
  unsigned char c = s[0];
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    if (i >= left) {
      *cut = true;
      return 0;
    }
    unsigned char b = s[i];
    if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes, bool cutEndAllowed) {
  auto s = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    bool cut = false;
    size_t n = Utf8SequenceAt(s + i, bytes.size() - i, &cut);
    if (n == 0) return cut && cutEndAllowed;
    i += n;
  }
  return true;
}

Utf8Decoder::Utf8Decoder(const std::string& charset) : cd_(iconv_open("UTF-8", charset.c_str())) {
  if (cd_ == reinterpret_cast<void*>(-1)) cd_ = iconv_open("UTF-8", "GB18030");
}

Utf8Decoder::~Utf8Decoder() {
  if (cd_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd_));
}

void Utf8Decoder::Decode(std::string_view piece, std::string& out) {
  if (cd_ == reinterpret_cast<void*>(-1)) {
    out.append(piece);
    return;
  }
  pending_.append(piece);
  char* src = pending_.data();
  size_t left = pending_.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(static_cast<iconv_t>(cd_), &src, &left, &dst, &room);
    int error = r == static_cast<size_t>(-1) ? errno : 0;
    out.append(buf, dst - buf);
    if (error == 0 || error == E2BIG) continue;
    if (error == EINVAL) break;  // cut: the rest comes with the next piece
    out += kReplacement;         // EILSEQ: not a character of the charset
    ++src;
    --left;
    iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, nullptr, nullptr);
  }
  pending_.erase(0, pending_.size() - left);
}

void Utf8Decoder::Finish(std::string& out) {
  if (!pending_.empty()) out += kReplacement;
  pending_.clear();
}

}  // namespace zanbo
