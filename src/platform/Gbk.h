// GBK (code page 936) <-> UTF-8, the two edges of the engine's byte strings.
//
// Every text inside the engine is a GBK byte string. Bytes that are not valid GBK are
// mapped one by one to U+F780..U+F7FF (private use, never produced by CP936) so that
// GbkToUtf8 then Utf8ToGbk gives back the original bytes exactly. Characters that GBK
// cannot hold (emoji typed by the user) become "%XX" of their UTF-8 bytes, as in an address.
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// The program's own literal texts are written as UTF-8 in the sources.
inline std::string Gbk(std::string_view utf8Literal) { return Utf8ToGbk(utf8Literal); }

}  // namespace zanbo
