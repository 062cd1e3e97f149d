#include "jobs/RunProgress.h"

#include <gtest/gtest.h>

#include <string>

#include "crawl/CrawlState.h"
#include "mirror/MirrorRun.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"

namespace zanbo {
namespace {

TEST(ProgressText, ShowsTheCountersInOneShortLine) {
  struct Case {
    ProgressFigures figures;
    const char* line;
  } cases[] = {
      {{}, "网页 0/0 · 文件 0 · 0 B · 0 B/s · 00:00"},
      {{.pagesDone = 12, .pagesQueued = 75, .filesSaved = 340, .filesFailed = 2,
        .bytes = 19293798, .bytesPerSecond = 2202009, .seconds = 42},
       "网页 12/87 · 文件 340（失败 2） · 18.4 MB · 2.1 MB/s · 00:42"},
      {{.pagesDone = 3, .filesSaved = 9, .bytes = 1023, .bytesPerSecond = 1536, .seconds = 3725},
       "网页 3/3 · 文件 9 · 1023 B · 1.5 KB/s · 1:02:05"},
      {{.pagesDone = 1, .pagesQueued = 7, .filesSaved = 4, .seconds = 61, .batchIndex = 2,
        .batchCount = 9},
       "第2个网址，共9个 · 网页 1/8 · 文件 4 · 0 B · 0 B/s · 01:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressText(c.figures), c.line);
  EXPECT_EQ(ByteSize(5LL << 40), "5.0 TB");
  EXPECT_EQ(ByteSize(-1), "0 B");
}

class RunProgressTest : public test::CrawlTest {};

// The queue file as the crawl writes it: depth markers, entries, and a last entry that is
// still being appended.
TEST_F(RunProgressTest, CountsTheQueueFileAsItGrowsAndStartsOverWhenItGoes) {
  RunProgress progress;
  progress.Restart();
  g_jobStartTime = NowSeconds();
  EXPECT_EQ(progress.Sample(0).pagesQueued, 0) << "no queue file yet";

  const std::string a = "http://h/a.htm\x03", b = "http://h/b.htm\x03";
  ASSERT_TRUE(WriteWholeFile(g_queuePath, "1\x07" + a + b + "http://h/c"));
  g_queueOffset = 2 + static_cast<int32_t>(a.size());  // a is taken
  g_pagesFetched = 1;
  ProgressFigures f = progress.Sample(500);
  EXPECT_EQ(f.pagesDone, 1);
  EXPECT_EQ(f.pagesQueued, 1);
  EXPECT_EQ(f.batchCount, 0) << "a crawl from one address";

  ASSERT_TRUE(AppendToFile(g_queuePath, ".htm\x03" "2\x07" "http://h/d.htm\x03"));
  EXPECT_EQ(progress.Sample(1000).pagesQueued, 3);

  ASSERT_TRUE(WriteWholeFile(g_queuePath, ""));  // Stop deletes it; a new run truncates it
  g_queueOffset = 0;
  EXPECT_EQ(progress.Sample(1500).pagesQueued, 0);
  ASSERT_TRUE(WriteWholeFile(g_queuePath, b));
  EXPECT_EQ(progress.Sample(2000).pagesQueued, 1);
}

// A mirror run keeps its waiting pages in memory; its resources are files, not pages.
TEST_F(RunProgressTest, AMirrorRunCountsThePagesWaitingForASlot) {
  RunProgress progress;
  progress.Restart();
  mirror::BeginMirrorRun(g_saveRoot);
  std::shared_ptr<mirror::MirrorRun> run = mirror::CurrentMirrorRun();
  run->QueuePages({"http://h/a.html", "http://h/b.html"}, 1);
  run->QueueResources({"http://h/p.png"});
  EXPECT_EQ(progress.Sample(0).pagesQueued, 2);
  std::string address;
  int depth = 0;
  ASSERT_TRUE(run->NextQueued(&address, &depth));
  EXPECT_EQ(progress.Sample(500).pagesQueued, 1);
  mirror::TakeMirrorRun();
  EXPECT_EQ(progress.Sample(1000).pagesQueued, 0);
}

TEST_F(RunProgressTest, ABatchRunShowsWhichAddressOfHowMany) {
  RunProgress progress;
  progress.Restart();
  g_queueMode = 1;
  ASSERT_TRUE(WriteWholeFile(g_queuePath, "http://a/\x03http://b/\x03http://c/\x03"));
  g_queueOffset = 0;  // the first job is about to start
  ProgressFigures f = progress.Sample(0);
  EXPECT_EQ(f.batchIndex, 1);
  EXPECT_EQ(f.batchCount, 3);
  g_queueOffset = 20;  // past the second address
  f = progress.Sample(500);
  EXPECT_EQ(f.batchIndex, 2);
  EXPECT_EQ(f.pagesQueued, 1);
}

TEST_F(RunProgressTest, TheRateIsOverTheLastFewSeconds) {
  RunProgress progress;
  progress.Restart();
  g_bytesReceived = 0;
  EXPECT_EQ(progress.Sample(0).bytesPerSecond, 0);
  g_bytesReceived = 1000;
  EXPECT_EQ(progress.Sample(500).bytesPerSecond, 2000);
  g_bytesReceived = 4000;
  EXPECT_EQ(progress.Sample(1000).bytesPerSecond, 4000);
  // A stall shows: once the window has passed, only the quiet seconds count.
  for (int64_t ms = 1500; ms <= 5000; ms += 500) progress.Sample(ms);
  EXPECT_EQ(progress.Sample(5500).bytesPerSecond, 0);
  g_bytesReceived = 0;  // the run ended and another began
  EXPECT_EQ(progress.Sample(6000).bytesPerSecond, 0);
}

}  // namespace
}  // namespace zanbo
