/*
 * Tests RecordHistory against the history file: addresses each ending in an ETX byte, newest
 * first, at most 100. Recording an address already present asks the window whether to re-download
 * it, unless a list run starts while a timed download is scheduled. On yes, the address moves to
 * the front and the callback receives it. Damaged or oversized files are cut or replaced, and
 * RefreshRecentAddresses fills the window's box with the newest eight.
 */
#include "persist/History.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "persist/DataFolderTest.h"
#include "platform/Gbk.h"
#include "support/FakeWindow.h"

namespace zanbo::test {
namespace {

// Wraps RecordHistory with a callback that collects each re-downloaded address in redownloads_, so
// tests can see whether one was triggered.
class HistoryTest : public DataFolderTest {
 protected:
  // Records the address and notes each re-download it leads to.
  bool Record(const std::string& address, StartedBy startedBy = StartedBy::List) {
    return RecordHistory(window_, address, startedBy,
                         [this](std::string_view a) { redownloads_.emplace_back(a); });
  }
  std::vector<std::string> Recent() {
    RefreshRecentAddresses(window_);
    return window_.RecentAddresses();
  }

  FakeWindow window_;
  std::vector<std::string> redownloads_;
};

std::string Entries(const std::vector<std::string>& addresses) {
  std::string bytes;
  for (const std::string& a : addresses) bytes += a + "\3";
  return bytes;
}

std::vector<std::string> Addresses(int from, int to) {  // newest first
  std::vector<std::string> out;
  for (int i = from; i >= to; --i) out.push_back("http://site" + std::to_string(i) + "/");
  return out;
}

TEST_F(HistoryTest, NewestFirstAndTheBoxShowsEight) {
  EXPECT_TRUE(Recent().empty());
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(Record("http://site" + std::to_string(i) + "/"));
  EXPECT_EQ(ReadRaw(g_historyPath), Entries(Addresses(10, 1)));
  // After ten records, the box holds site10 down to site3, the eight newest.
  EXPECT_EQ(Recent(), Addresses(10, 3));
  EXPECT_TRUE(window_.Questions().empty());
  EXPECT_FALSE(PathExists(g_historyTempPath));
}

TEST_F(HistoryTest, ReDownloadAskedAndAnsweredBothWays) {
  WriteRaw(g_historyPath, Entries({"http://b/", "http://a/", "http://c/"}));

  window_.QueueAnswer(false);
  // Answered no, the call fails, the file keeps its order and nothing is re-downloaded.
  EXPECT_FALSE(Record("http://a/"));
  EXPECT_EQ(ReadRaw(g_historyPath), Entries({"http://b/", "http://a/", "http://c/"}));
  EXPECT_TRUE(redownloads_.empty());
  EXPECT_FALSE(PathExists(g_historyTempPath));

  window_.QueueAnswer(true);
  EXPECT_TRUE(Record("http://a/"));
  EXPECT_EQ(ReadRaw(g_historyPath), Entries({"http://a/", "http://b/", "http://c/"}));
  EXPECT_EQ(redownloads_, std::vector<std::string>{"http://a/"});
  // The question is asked both times, whatever the answer.
  EXPECT_EQ(window_.Questions(),
            std::vector<std::string>(
                2, Gbk("已经下载过这个地址，重新下载会覆盖原来的文件。是否重新下载？")));
  EXPECT_EQ(Recent().front(), "http://a/");
}

// Timed runs go on unattended; the user's own Start still asks before a saved site goes.
TEST_F(HistoryTest, OnlyAListRunSkipsTheQuestionWhileATimedDownloadIsScheduled) {
  WriteRaw(g_historyPath, Entries({"http://b/", "http://a/"}));
  // With a repeat count scheduled, a list run records and re-downloads without asking.
  g_repeatCount = kRepeatWithoutEnd;
  EXPECT_TRUE(Record("http://a/"));
  EXPECT_TRUE(window_.Questions().empty());
  EXPECT_EQ(redownloads_, std::vector<std::string>{"http://a/"});
  EXPECT_EQ(ReadRaw(g_historyPath), Entries({"http://a/", "http://b/"}));

  window_.QueueAnswer(false);
  // A run started by the user still asks, and the "no" answer blocks the re-download.
  EXPECT_FALSE(Record("http://a/", StartedBy::User));
  EXPECT_EQ(window_.Questions().size(), 1u);
  EXPECT_EQ(redownloads_.size(), 1u);
}

TEST_F(HistoryTest, EntriesCompareWithCase) {
  WriteRaw(g_historyPath, Entries({"http://a/X"}));
  // Compared with case, a/x counts as new: no question is asked, and it goes in front of a/X.
  EXPECT_TRUE(Record("http://a/x"));
  EXPECT_TRUE(window_.Questions().empty());
  EXPECT_EQ(ReadRaw(g_historyPath), Entries({"http://a/x", "http://a/X"}));
}

TEST_F(HistoryTest, KeepsAtMostOneHundredEntries) {
  WriteRaw(g_historyPath, Entries(Addresses(100, 1)));
  EXPECT_TRUE(Record("http://new/"));
  std::vector<std::string> expected = Addresses(100, 2);
  expected.insert(expected.begin(), "http://new/");
  EXPECT_EQ(ReadRaw(g_historyPath), Entries(expected));

  // The oldest one again: it moves to the front and nothing else is lost.
  window_.QueueAnswer(true);
  // site2 is now the oldest entry. Recorded again, it leaves the end and takes the front, so the
  // count stays at 100.
  EXPECT_TRUE(Record("http://site2/"));
  expected.pop_back();
  expected.insert(expected.begin(), "http://site2/");
  EXPECT_EQ(ReadRaw(g_historyPath), Entries(expected));
  EXPECT_EQ(expected.size(), 100u);
}

TEST_F(HistoryTest, DamagedHistoryIsReplacedByTheNewAddress) {
  // An entry of 1,999 bytes is the longest sound one. An empty file, a missing ETX or a 2,000-byte
  // entry makes the old list give way to the new address alone. When the address is found first,
  // the bytes after it are not read, so the trailing zz stays.
  struct Case {
    const char* what;
    std::string bytes;
    std::string after;
  } cases[] = {
      {"empty", "", Entries({"http://n/"})},
      {"no ETX at all", "http://a/", Entries({"http://n/"})},
      {"an entry of 2,000 bytes", Entries({"http://a/", std::string(2000, 'x'), "http://b/"}),
       Entries({"http://n/"})},
      {"an entry of 1,999 bytes is sound", Entries({std::string(1999, 'x')}),
       Entries({"http://n/", std::string(1999, 'x')})},
      {"damage past the address found is not seen", Entries({"http://n/", "http://b/"}) + "zz",
       Entries({"http://n/", "http://b/"}) + "zz"},
  };
  g_repeatCount = 3;  // no question
  for (const Case& c : cases) {
    WriteRaw(g_historyPath, c.bytes);
    EXPECT_TRUE(Record("http://n/")) << c.what;
    EXPECT_EQ(ReadRaw(g_historyPath), c.after) << c.what;
  }
}

TEST_F(HistoryTest, LargeOrLeftoverFilesStayBounded) {
  // Many short entries: only the first 100 survive.
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "u" + std::to_string(i) + "\3";
  WriteRaw(g_historyPath, many);
  EXPECT_TRUE(Record("http://n/"));
  std::string kept = ReadRaw(g_historyPath);
  // The 200,000 entries are cut to 100 ETX-ended ones once the new address goes in front.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\3'), 100);
  EXPECT_EQ(Recent().size(), 8u);

  // Behind the address found, a tail far longer than any entry could be is dropped.
  window_.QueueAnswer(true);
  // Unlike the short zz above, a 3 MiB tail (3 << 20 bytes) behind the found address is dropped.
  WriteRaw(g_historyPath, Entries({"http://n/", "http://b/"}) + std::string(3 << 20, 'z'));
  EXPECT_TRUE(Record("http://n/"));
  EXPECT_EQ(ReadRaw(g_historyPath), Entries({"http://n/", "http://b/"}));

  // A scratch copy left by a crash never comes back as history.
  RemoveFile(g_historyPath);
  // With no history file, a leftover scratch file is not taken as history, and it is removed after
  // the record.
  WriteRaw(g_historyTempPath, Entries({"http://stale/"}));
  EXPECT_TRUE(Record("http://n/"));
  EXPECT_EQ(ReadRaw(g_historyPath), Entries({"http://n/"}));
  EXPECT_FALSE(PathExists(g_historyTempPath));
}

TEST_F(HistoryTest, EmptyAddressIsNotRecorded) {
  // An empty address fails and creates no history file.
  EXPECT_FALSE(Record(""));
  EXPECT_FALSE(PathExists(g_historyPath));
}

}  // namespace
}  // namespace zanbo::test
