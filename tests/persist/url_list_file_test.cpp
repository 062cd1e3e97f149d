/*
 * Checks the URL list file: a "1" depth marker followed by 0x07, then each address ended by 0x03.
 * WriteUrlList replaces the whole file. AppendToUrlList adds one address and writes the marker
 * when the file is new. ReadUrlList parses the file back into entries, each carrying the depth of
 * the last marker before it. Both writers strip control bytes, skip blank addresses, and refuse an
 * address longer than 511 bytes instead of cutting it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "persist/UrlListFile.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/TempDir.h"

namespace zanbo::test {
namespace {

const std::string k511 = "http://a.example/" + std::string(511 - 17, 'x');

std::string Bytes(const std::string& path) { return ReadWholeFile(path).value_or("(missing)"); }

TEST(UrlListFile, WriteRefusesRatherThanCuts) {
  struct Case {
    const char* what;
    std::vector<std::string> addresses;
    ListWrite status;
    size_t index;
    std::string bytes;  // the file afterwards; "old" stays on refusal
  } cases[] = {
      {"two addresses",
       {"http://a/", "b.example"},
       ListWrite::Written,
       0,
       "1\x07http://a/\x03"
       "b.example\x03"},
      {"no addresses", {}, ListWrite::Written, 0, "1\x07"},
      {"control bytes dropped",
       {"http://a/\x03x\x07y\r\n\t\x7F"},
       ListWrite::Written,
       0,
       "1\x07http://a/xy\x03"},
      {"empty and blank entries left out",
       {"", "\r\n", "http://a/", "   ", " \t "},
       ListWrite::Written,
       0,
       "1\x07http://a/\x03"},
      {"511 bytes fit", {k511}, ListWrite::Written, 0, "1\x07" + k511 + "\x03"},
      {"511 bytes after the control bytes go",
       {k511 + "\r\n"},
       ListWrite::Written,
       0,
       "1\x07" + k511 + "\x03"},
      {"512 bytes are refused", {"http://a/", k511 + "y"}, ListWrite::TooLong, 1, "old"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / "urllist.txt";
    ASSERT_TRUE(WriteWholeFile(path, "old"));
    // On TooLong, index names the first address that failed (1 in the last case) and the file
    // still holds "old". Nothing is written unless every address fits.
    ListWriteResult result = WriteUrlList(path, c.addresses);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.index, c.index) << c.what;
    EXPECT_EQ(Bytes(path), c.bytes) << c.what;
  }
  // The limit is counted after control bytes are dropped, so a trailing newline does not push 511
  // bytes over it.
  EXPECT_TRUE(FitsListEntry(k511 + "\n"));
  EXPECT_FALSE(FitsListEntry(k511 + "z"));
}

TEST(UrlListFile, AppendCreatesTheListWithItsMarker) {
  TempDir dir;
  const std::string path = dir / "urllist.txt";
  EXPECT_EQ(AppendToUrlList(path, "http://a/\r\n"), ListWrite::Written);
  EXPECT_EQ(AppendToUrlList(path, "http://b/"), ListWrite::Written);
  EXPECT_EQ(AppendToUrlList(path, "\r\n"), ListWrite::Empty);
  EXPECT_EQ(AppendToUrlList(path, "  "), ListWrite::Empty);
  // Refused appends write nothing, so the file ends with just the two accepted addresses.
  EXPECT_EQ(AppendToUrlList(path, k511 + "y"), ListWrite::TooLong);
  EXPECT_EQ(Bytes(path), "1\x07http://a/\x03http://b/\x03");
  // A missing parent folder is not created; the append fails.
  EXPECT_EQ(AppendToUrlList(dir / "missing/urllist.txt", "http://a/"), ListWrite::Failed);
}

TEST(UrlListFile, ReadGivesEntriesWithTheirDepth) {
  TempDir dir;
  const std::string path = dir / "urllist.txt";
  // A missing file gives no entries.
  EXPECT_TRUE(ReadUrlList(path).empty());
  // A second marker changes the depth for the entries after it. A depth too large for an int is
  // clamped to 1000000, and a last address without its 0x03 is dropped.
  ASSERT_TRUE(WriteWholeFile(path,
                             "1\x07http://a/\x03http://b/\x03"
                             "2\x07http://c/\x03"
                             "99999999999\x07http://d/\x03http://unfinished"));
  std::vector<ListEntry> entries = ReadUrlList(path);
  ASSERT_EQ(entries.size(), 4u);
  const std::pair<int, std::string> expected[] = {
      {1, "http://a/"}, {1, "http://b/"}, {2, "http://c/"}, {1000000, "http://d/"}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].depth, expected[i].first) << i;
    EXPECT_EQ(entries[i].address, expected[i].second) << i;
  }
  // A written list carries the single "1" marker, so every entry reads back at depth 1.
  ASSERT_EQ(WriteUrlList(path, {"http://x/", "y"}).status, ListWrite::Written);
  entries = ReadUrlList(path);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].address, "y");
  EXPECT_EQ(entries[1].depth, 1);
}

}  // namespace
}  // namespace zanbo::test
