// One spelling per address, so that the queue, the downloaded list and the history see one
// page where a site writes it two ways ("新闻.html" and "%E6%96%B0%E9%97%BB.html"): raw
// bytes, control bytes, blanks and a "%" that starts no escape are percent-encoded, escapes
// of unreserved characters (letters, digits, "-._~") are decoded, and every other escape
// gets uppercase hex. Spelling a spelled address changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zanbo {

enum class RawBytes {
  AsWritten,   // found in a page: the bytes are already in the page's own encoding
  EngineText,  // typed or listed by the user: GBK characters, sent as UTF-8 like a browser
};

std::string SpelledAddress(std::string_view address, RawBytes raw);

// The same in place, in a zero-terminated field of size bytes; a spelling too long for it is
// cut before the escape that would not fit.
void SpellAddressInPlace(char* field, size_t size, RawBytes raw);

}  // namespace zanbo
