// Texts in the charset their page declares, turned into UTF-8 for the files people read.
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

// True when bytes are well-formed UTF-8 (no overlong form, surrogate or value past
// U+10FFFF). With cutEndAllowed a sequence cut short by the end of the bytes still counts,
// as at the end of a page that was cut to fit its buffer.
bool IsValidUtf8(std::string_view bytes, bool cutEndAllowed = false);

// Converts a text arriving in pieces from an iconv charset to UTF-8. A character split
// between two pieces is kept back until the next one; a byte sequence that is not a character
// of the charset becomes U+FFFD, never dropped silently and never stopping the text.
class Utf8Decoder {
 public:
  explicit Utf8Decoder(const std::string& charset);  // one iconv knows (PageCharset)
  ~Utf8Decoder();
  Utf8Decoder(const Utf8Decoder&) = delete;
  Utf8Decoder& operator=(const Utf8Decoder&) = delete;

  // Appends the UTF-8 of the piece to out.
  void Decode(std::string_view piece, std::string& out);
  // Appends what is left of a character cut at the very end (as U+FFFD).
  void Finish(std::string& out);

 private:
  void* cd_;
  std::string pending_;  // the start of a character whose end has not arrived yet
};

}  // namespace zanbo
