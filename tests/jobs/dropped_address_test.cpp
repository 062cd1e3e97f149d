/*
 * Checks how QueueDroppedText turns dropped text into one entry of the queue file. It keeps the
 * first non-blank line, trims it and removes control bytes from it. It accepts only web addresses
 * or bare hosts, and turns away entries over kMaxListEntryBytes as well as duplicates of a queued
 * address or the start address. A new file gets the "1" and BEL marker before its first entry, and
 * every entry ends in ETX. The other tests read the longest entry back through IsNewPageUrl and
 * check that an unwritable path is reported.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "crawl/CrawlState.h"
#include "crawl/PageQueue.h"
#include "jobs/DroppedAddress.h"
#include "persist/UrlListFile.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"

namespace zanbo {
namespace {

class DroppedAddressTest : public test::CrawlTest {};

// One table row; an empty optional stands for a missing queue file, either before or after the
// drop.
struct DropCase {
  const char* name;
  std::optional<std::string> queueBefore;  // none: no queue file
  std::string dropped;
  DropResult result;
  std::optional<std::string> queueAfter;
};

// With the 7-byte scheme this is exactly kMaxListEntryBytes long; the row with one byte more is
// TooLong.
const std::string kLong(kMaxListEntryBytes - 7, 'a');  // "http://" + this is the longest

TEST_F(DroppedAddressTest, DropsReachTheQueueFileAsWholeEntries) {
  // Control bytes are taken out instead of ending the entry, so a dropped ETX and BEL can neither
  // start a new entry nor forge a depth marker. A drop that is too long leaves an existing file
  // unchanged.
  const std::vector<DropCase> cases = {
      {"new file", std::nullopt, "http://a.example/", DropResult::Queued,
       "1\x07http://a.example/\x03"},
      {"appended", "1\x07http://a.example/\x03", "http://b.example/x.htm", DropResult::Queued,
       "1\x07http://a.example/\x03http://b.example/x.htm\x03"},
      {"duplicate", "1\x07http://a.example/\x03", "http://a.example/", DropResult::Duplicate,
       "1\x07http://a.example/\x03"},
      {"start address", std::nullopt, "http://start.example/", DropResult::Duplicate, std::nullopt},
      {"control bytes", std::nullopt,
       "http://a.\x03"
       "exa\x07mple/\x01\t",
       DropResult::Queued, "1\x07http://a.example/\x03"},
      {"forged marker", "1\x07http://a.example/\x03",
       "\x03"
       "9\x07http://b.example/",
       DropResult::Queued,
       "1\x07http://a.example/\x03"
       "9http://b.example/\x03"},
      {"first line only", std::nullopt, "\r\n  http://a.example/ \r\nhttp://b.example/\n",
       DropResult::Queued, "1\x07http://a.example/\x03"},
      {"blank lines", std::nullopt, " \r\n\x03\n", DropResult::Empty, std::nullopt},
      {"empty", std::nullopt, "", DropResult::Empty, std::nullopt},
      {"longest", std::nullopt, "http://" + kLong, DropResult::Queued,
       "1\x07http://" + kLong + "\x03"},
      {"one byte longer", std::nullopt, "http://" + kLong + "b", DropResult::TooLong, std::nullopt},
      {"2,047 bytes", "1\x07http://a.example/\x03", std::string(2047, 'h'), DropResult::TooLong,
       "1\x07http://a.example/\x03"},
      // Only web addresses: a file or another program's scheme would start a batch that fails.
      {"a file", std::nullopt, "file:///home/u/a.txt", DropResult::NotWeb, std::nullopt},
      {"mailto", std::nullopt, "mailto:u@a.example", DropResult::NotWeb, std::nullopt},
      {"magnet", std::nullopt, "magnet:?xt=urn:btih:00", DropResult::NotWeb, std::nullopt},
      {"a program's scheme", std::nullopt, "x-app+1.0://go", DropResult::NotWeb, std::nullopt},
      {"HTTPS in capitals", std::nullopt, "HTTPS://a.example/", DropResult::Queued,
       "1\x07HTTPS://a.example/\x03"},
      {"host and port", std::nullopt, "localhost:8080/a", DropResult::Queued,
       "1\x07localhost:8080/a\x03"},
      {"bare host", std::nullopt, "www.a.example", DropResult::Queued, "1\x07www.a.example\x03"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts either from no queue file or from the file its queueBefore writes.
    RemoveFile(g_queuePath);
    if (c.queueBefore) {
      ASSERT_TRUE(WriteWholeFile(g_queuePath, *c.queueBefore));
    }
    // Set again for every row; dropping this same address counts as a duplicate and creates no
    // file.
    g_startUrl = "http://start.example/";
    EXPECT_EQ(QueueDroppedText(c.dropped), c.result);
    // Both sides are optionals, so a file that is absent must match nullopt.
    EXPECT_EQ(ReadWholeFile(g_queuePath), c.queueAfter);
  }
}

// The queue's readers still see the longest drop, and every entry after it.
TEST_F(DroppedAddressTest, TheLongestDropLeavesTheQueueReadable) {
  // Fills one entry to the limit, then queues another entry after it.
  ASSERT_EQ(QueueDroppedText("http://" + kLong), DropResult::Queued);
  ASSERT_EQ(QueueDroppedText("http://b.example/"), DropResult::Queued);
  // Both queued addresses are no longer new, which shows the reader got the longest entry and the
  // entry after it whole.
  EXPECT_FALSE(IsNewPageUrl(("http://" + kLong).c_str()));
  EXPECT_FALSE(IsNewPageUrl("http://b.example/"));
  EXPECT_TRUE(IsNewPageUrl("http://c.example/"));
}

TEST_F(DroppedAddressTest, AQueueFileThatCannotBeWrittenIsReported) {
  // The path is inside a folder that does not exist, so the write fails.
  g_queuePath = dir_.path() + "/missing/urllist.txt";
  EXPECT_EQ(QueueDroppedText("http://a.example/"), DropResult::NotWritten);
}

}  // namespace
}  // namespace zanbo
