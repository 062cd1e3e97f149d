// The file names taken from addresses, and the links that lead a browser to them.
#include <gtest/gtest.h>

#include <string>

#include "crawl/DiskName.h"
#include "platform/Gbk.h"

namespace zanbo {
namespace {

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Each name as its UTF-8 file name on disk, and the link to it decoded as a browser decodes
// it: the same file.
TEST(DiskNameFromAddressPart, Table) {
  struct Case {
    std::string component, onDisk;
  } cases[] = {
      {"a.jpg", "a.jpg"},
      {"%E6%96%B0%E9%97%BB.html", "新闻.html"},  // UTF-8, percent-encoded
      {"新闻.html", "新闻.html"},                // UTF-8, raw
      {"%e6%96%b0闻.html", "新闻.html"},         // mixed
      {"\xD6\xD0\xCE\xC4.html", "中文.html"},    // GBK, raw
      {"%D6%D0%CE%C4.html", "中文.html"},        // GBK, percent-encoded
      {"%81%5C.gif", "乗.gif"},                  // GBK whose second byte is "\"
      {"\xFF\xFE"
       "a.png",
       "__a.png"},                                 // neither
      {"%80.png", "_.png"},                        // a lone byte
      {"a\xD6", "a_"},                             // a GBK character cut short
      {"\xAA\xA1.png", "__.png"},                  // a GBK code of no character
      {"%F0%9F%98%80.png", "%F0%9F%98%80.png"},    // UTF-8 that GBK cannot hold
      {"a%20b%2Fc%5Cd%3Fe.jpg", "a b_c_d?e.jpg"},  // never a folder of its own
      {"%2E%2E", "__"},
      {"a%0Ab%00.jpg", "a_b_.jpg"},  // no control byte
      {"100%.htm", "100%.htm"},      // not an escape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(GbkToUtf8(c.component));
    std::string name = DiskNameFromAddressPart(c.component);
    EXPECT_EQ(GbkToUtf8(name), c.onDisk);
    std::string link = LinkTextOfDiskName(name);
    EXPECT_EQ(PercentDecoded(link), c.onDisk) << link;
    for (unsigned char byte : link) EXPECT_TRUE(byte > 0x20 && byte < 0x7F) << link;
  }
  // A plain name is its own link.
  EXPECT_EQ(LinkTextOfDiskName("1_a-b.c~d.jpg"), "1_a-b.c~d.jpg");
}

}  // namespace
}  // namespace zanbo
