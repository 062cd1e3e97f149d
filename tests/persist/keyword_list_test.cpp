/*
 * Tests the filter and allow keyword lists. A list file starts with two flag characters: the first
 * is 1 for enabled, the second 1 for ignoring case. Keywords follow, each ending in ETX, and only
 * the first eight take part. PassesFilterList rejects, and PassesAllowList accepts, an address
 * holding a keyword. With no list file, the flags in the settings record stay in force.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "persist/DataFolderTest.h"
#include "persist/KeywordFilter.h"
#include "persist/KeywordList.h"
#include "persist/SettingsRecord.h"

namespace zanbo::test {
namespace {

using KeywordListTest = DataFolderTest;

// Builds a list file: the flag characters, then each keyword followed by ETX.
std::string ListFile(const std::string& flags, const std::vector<std::string>& keywords) {
  std::string bytes = flags;
  for (const std::string& k : keywords) bytes += k + "\3";
  return bytes;
}

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> keywords;
  for (int i = 1; i <= n; ++i) keywords.push_back("kw" + std::to_string(i));
  return keywords;
}

// Ignoring case folds only ASCII letters. An empty keyword matches everywhere with case but
// nowhere without it, and an empty address fails both lists. With a damaged list (a 256-byte
// keyword or a missing final ETX), the allow list passes an address in which no kept keyword
// occurs, unlike the sound empty list.
TEST_F(KeywordListTest, FilterAndAllowRules) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nullopt: no list file
    std::string address;
    bool filterPasses, allowPasses;
  } cases[] = {
      {"enabled, no keywords", "10", "http://a/", true, false},
      {"exact case, no match", ListFile("10", {"ADS"}), "http://a/ads/", true, false},
      {"exact case, match", ListFile("10", {"ads"}), "http://a/ads/", false, true},
      {"ignoring case", ListFile("11", {"ADS"}), "http://a/ads/", false, true},
      {"only ASCII letters fold", ListFile("11", {"\xC4\xE3"}), "http://a/\xC4\xC3", true, false},
      {"the 8th keyword takes part", ListFile("10", Numbered(8)), "http://a/kw8", false, true},
      {"the 9th does not", ListFile("10", Numbered(9)), "http://a/kw9", true, false},
      {"an empty keyword occurs everywhere", ListFile("10", {"zz", ""}), "http://a/", false, true},
      {"but ignoring case it occurs nowhere", ListFile("11", {"zz", ""}), "http://a/", true, false},
      {"an empty address", ListFile("10", {"zz"}), "", false, false},
      {"no list file", std::nullopt, "http://a/", true, false},
      {"a keyword of 256 bytes ends the list", ListFile("10", {std::string(256, 'q'), "a"}),
       "http://a/", true, true},
      {"no ETX after the last keyword", "10kw1\3http", "http://a/", true, true},
      {"shorter than its flags: setting.pkz's flags stay, no keywords", "1", "http://a/", true,
       false},
      {"the first byte not \"1\": the list is off", ListFile("01", {"a"}), "http://a/", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are removed first so that a case without a file does not see the one left by the
    // case before.
    RemoveFile(g_filterPath);
    RemoveFile(g_allowPath);
    if (c.file) {
      WriteRaw(g_filterPath, *c.file);
      WriteRaw(g_allowPath, *c.file);
    }
    g_settings = SettingsRecord{};
    // Without list files the flags stored in setting.pkz stay in force: make those "on".
    g_settings.filterEnabled = g_settings.allowEnabled = 1;
    // Round-trips the record so that g_settings holds what ReadSettingsRecord gives with both
    // lists switched on.
    ASSERT_TRUE(WriteSettingsRecord(g_settings));
    g_settings = ReadSettingsRecord();
    EXPECT_EQ(PassesFilterList(c.address), c.filterPasses);
    EXPECT_EQ(PassesAllowList(c.address), c.allowPasses);
  }
}

// Lists that are off pass anything, even an empty address checked against an empty keyword.
TEST_F(KeywordListTest, DisabledListsPassEveryAddress) {
  WriteRaw(g_filterPath, ListFile("00", {""}));
  WriteRaw(g_allowPath, ListFile("00", {"zz"}));
  g_settings = ReadSettingsRecord();
  EXPECT_TRUE(PassesFilterList(""));
  EXPECT_TRUE(PassesAllowList("http://a/"));
}

TEST_F(KeywordListTest, WriteLeavesOutKeywordsThatCouldNotBeReadBack) {
  KeywordList list;
  list.enabled = true;
  // The 256-byte keyword and the one holding ETX are left out. The 255-byte keyword, the duplicate
  // and the lone space are kept, in order.
  list.keywords = {"abc", "Abb", std::string(255, 'k'), std::string(256, 'l'), "a\3b", "abc", " "};
  ASSERT_TRUE(WriteKeywordList(g_filterPath, list));
  EXPECT_EQ(ReadRaw(g_filterPath),
            ListFile("10", {"abc", "Abb", std::string(255, 'k'), "abc", " "}));

  KeywordListFile read = ReadKeywordList(g_filterPath);
  EXPECT_EQ(read.found, KeywordListFound::Loaded);
  EXPECT_TRUE(read.list.enabled);
  EXPECT_FALSE(read.list.ignoreCase);
  EXPECT_EQ(read.list.keywords,
            (std::vector<std::string>{"abc", "Abb", std::string(255, 'k'), "abc", " "}));
}

TEST_F(KeywordListTest, ReadingDamagedListsKeepsWhatPrecedesTheDamage) {
  // A missing file and a file shorter than its two flags are each reported apart from a loaded
  // list.
  EXPECT_EQ(ReadKeywordList(g_filterPath).found, KeywordListFound::Missing);
  WriteRaw(g_filterPath, "1");
  EXPECT_EQ(ReadKeywordList(g_filterPath).found, KeywordListFound::TooShort);

  struct Case {
    std::string bytes;
    std::vector<std::string> keywords;
    bool damaged;
  } cases[] = {
      {"11", {}, false},
      {"11a\3b", {"a"}, true},
      {"11a\3" + std::string(256, 'x') + "\3b\3", {"a"}, true},
      {"11a\3" + std::string(255, 'x') + "\3b\3", {"a", std::string(255, 'x'), "b"}, false},
      {"11" + std::string(4 << 20, 'x'), {}, true},
  };
  // Keywords before the damage are kept and damaged is set; 4 MiB without any ETX gives no
  // keywords.
  for (const Case& c : cases) {
    WriteRaw(g_allowPath, c.bytes);
    KeywordListFile read = ReadKeywordList(g_allowPath);
    EXPECT_EQ(read.found, KeywordListFound::Loaded);
    EXPECT_TRUE(read.list.ignoreCase);
    EXPECT_EQ(read.list.keywords, c.keywords) << c.bytes.size();
    EXPECT_EQ(read.damaged, c.damaged) << c.bytes.size();
  }
}

}  // namespace
}  // namespace zanbo::test
