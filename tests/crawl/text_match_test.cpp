#include <gtest/gtest.h>

#include "crawl/CrawlState.h"
#include "crawl/TextMatch.h"

namespace zanbo {
namespace {

using namespace patterns;

TEST(StartsWithAny, Table) {
  struct Case {
    const char* text;
    const char* list;
    int expected;
  } cases[] = {
      {"https://", kSchemes, -1},  // only a scheme: counts as absolute, no host
      {"HTTPS://X", kSchemes, 8},
      {"http://h", kSchemes, 7},
      {"http:/", kSchemes, 0},  // shorter than every pattern
      {"ftp://h", kSchemes, 0},
      {"swf", kFlashBare, -1},
      {"swfx", kFlashBare, 3},
      {"SwF", kFlashBare, -1},
      {"rmvb", "rm\3rmvb", 2},   // the first pattern in list order wins
      {"rmvb", kVideoBare, -1},  // so the lists name a longer extension first
      {"", kSchemes, 0},
      {nullptr, kSchemes, 0},
      {"http://", nullptr, 0},
      {"\xC8\xCB", "\xC8\xCB", -1},  // both bytes of a GBK character match exactly
      {"\xE8\xCB", "\xC8\xCB", 0},   // bytes above 0x7F are never folded
      {"\x03x", "\x03x", -1},        // a leading ETX is the pattern's first byte
  };
  for (const auto& c : cases)
    EXPECT_EQ(StartsWithAny(c.text, c.list), c.expected) << (c.text ? c.text : "(null)");
}

TEST(FindAny, EarliestPositionThenListOrder) {
  struct Case {
    const char* text;
    const char* list;
    int position;  // -1: not found
    int length;
  } cases[] = {
      {"src=a href=b", kAttributeStarts, 0, 4},
      {"x HREF = y", kAttributeStarts, 2, 6},
      {"a.jpeg", kPicturesDotted, 1, 5},  // ".jpg" does not occur in ".jpeg"
      {"a.JPEG", kPicturesDotted, 1, 5},
      {"abc.js", kLocalisableDotted, 3, 3},  // a match may end at the end of the text
      {"abc.j", kLocalisableDotted, -1, 0},
      {"", kSchemes, -1, 0},
      {"\xB0.css", ".css", 1, 4},
  };
  for (const auto& c : cases) {
    int length = 99;
    const char* found = FindAny(c.text, c.list, &length);
    if (c.position < 0) {
      EXPECT_EQ(found, nullptr) << c.text;
      EXPECT_EQ(length, 99) << "length left unchanged";
    } else {
      EXPECT_EQ(found, c.text + c.position) << c.text;
      EXPECT_EQ(length, c.length) << c.text;
    }
  }
  EXPECT_EQ(FindAny(static_cast<const char*>(nullptr), kSchemes), nullptr);
  EXPECT_EQ(FindAny("x", ""), nullptr);
}

TEST(FindNoCase, FoldsOnlyAsciiLetters) {
  const char* text =
      "Ab\xC1\xC2"
      "Cd";
  EXPECT_EQ(FindNoCase(text, "aB"), text);
  EXPECT_EQ(FindNoCase(text,
                       "\xC1\xC2"
                       "c"
                       "D"),
            text + 2);
  EXPECT_EQ(FindNoCase(text, "\xE1\xC2"), nullptr);
  EXPECT_EQ(FindNoCase(text, ""), nullptr);
  EXPECT_EQ(FindNoCase(nullptr, "a"), nullptr);
}

}  // namespace
}  // namespace zanbo
