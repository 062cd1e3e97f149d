// The charset a fetched page is written in, for the texts taken from it.
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

// An iconv name for the page's charset: its byte-order mark, else the charset of its HTTP
// answer's Content-Type, else a <meta charset> or http-equiv declaration near its start;
// without any (or with a name iconv does not know), UTF-8 when the bytes are valid UTF-8
// and GBK otherwise. GBK and GB2312 are read as GB18030, which holds both.
std::string PageCharset(std::string_view contentType, std::string_view page);

}  // namespace zanbo
