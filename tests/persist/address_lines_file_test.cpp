/*
 * Tests reading and writing address lists as text lines. Import accepts CR LF, a lone LF and a
 * last line with no break, and stops at the first line too long to fit. It returns nullopt only
 * for a missing file. Export ends every line with CR LF, so writing and then reading gives back
 * the same list, cut to kMaxImportedLines.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "persist/AddressLinesFile.h"
#include "platform/TextFile.h"
#include "support/TempDir.h"

namespace zanbo::test {
namespace {

using Lines = std::vector<std::string>;

TEST(AddressLinesFile, ImportTakesEveryLineEnding) {
  // 1998 bytes plus CR LF make 2000. The cases show that a line of 2000 bytes, before its break or
  // at the end with no break, stops the import and keeps only the lines before it.
  const std::string long1998(1998, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"CR LF", "http://a/\r\nhttp://b/\r\n", {"http://a/", "http://b/"}},
      {"LF alone", "http://a/\nhttp://b/\nhttp://c/\n", {"http://a/", "http://b/", "http://c/"}},
      {"last line without a break", "http://a/\r\nhttp://b/", {"http://a/", "http://b/"}},
      {"mixed, empty line kept", "http://a/\n\r\nhttp://b/\r\n", {"http://a/", "", "http://b/"}},
      {"empty file", "", {}},
      {"1998 bytes and CR LF fit", long1998 + "\r\nhttp://b/\r\n", {long1998, "http://b/"}},
      {"a longer line ends the import",
       "http://a/\r\n" + long1998 + "yy\r\nhttp://b/\r\n",
       {"http://a/"}},
      {"a long last line without a break", "http://a/\n" + std::string(2000, 'z'), {"http://a/"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(WriteWholeFile(dir / "list.txt", c.bytes));
    EXPECT_EQ(ReadAddressLines(dir / "list.txt"), std::optional<Lines>(c.lines)) << c.what;
  }
  // A missing file gives nullopt, unlike an empty file, which gives an empty list.
  TempDir dir;
  EXPECT_EQ(ReadAddressLines(dir / "missing.txt"), std::nullopt);
}

TEST(AddressLinesFile, ExportThenImportGivesTheSameAddresses) {
  TempDir dir;
  const Lines addresses = {"http://a.example/", "http://b.example/\xC4\xE3.htm", ""};
  ASSERT_TRUE(WriteAddressLines(dir / "out.txt", addresses));
  EXPECT_EQ(
      ReadWholeFile(dir / "out.txt"),
      std::optional<std::string>("http://a.example/\r\nhttp://b.example/\xC4\xE3.htm\r\n\r\n"));
  EXPECT_EQ(ReadAddressLines(dir / "out.txt"), std::optional<Lines>(addresses));

  Lines many;
  for (int i = 0; i < 1200; ++i) many.push_back("http://a/" + std::to_string(i));
  ASSERT_TRUE(WriteAddressLines(dir / "many.txt", many));
  std::optional<Lines> read = ReadAddressLines(dir / "many.txt");
  ASSERT_TRUE(read);
  // Lines are kept from the start. Of the 1200 written, the last one read back is index 999, so
  // the first kMaxImportedLines survive.
  ASSERT_EQ(read->size(), kMaxImportedLines);
  EXPECT_EQ(read->back(), "http://a/999");
}

}  // namespace
}  // namespace zanbo::test
