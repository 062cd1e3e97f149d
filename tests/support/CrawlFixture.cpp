/*
 * Sets up and clears the process-wide crawl globals between tests. UseDataFolder points the data
 * paths below a test folder and writes settings that save into a given folder with no schedule.
 * ResetCrawlState stops and waits for every worker thread before it frees buffers and zeroes
 * slots, task, text fields, lists, counters and events. CrawlTest runs that reset on both sides of
 * each test and then aims the save root and queue file at its temporary folder.
 */
#include "support/CrawlFixture.h"

#include <cstring>

#include "crawl/CrawlState.h"
#include "crawl/Log.h"
#include "crawl/ResourceDownloader.h"
#include "persist/DataPaths.h"
#include "persist/Schedule.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"

namespace zanbo::test {

bool UseDataFolder(const std::string& dir, const std::string& saveFolder,
                   SettingsRecord settings) {
  InitDataPaths(dir + "/program", dir + "/data");
  MakeFolderTree(saveFolder);
  SetSaveFolder(settings, saveFolder);
  g_repeatCount = kNoSchedule;
  return WriteSettingsRecord(settings);
}

void ResetCrawlState() {
  // Threads are stopped and waited for before buffers are freed and slots are cleared, so no
  // worker is still writing into anything reset below.
  StopAllCrawlThreads();
  g_watchdogThread.hThread.TerminateAndClear();
  EXPECT_TRUE(WaitForWorkerThreads(20000)) << "worker threads did not end";
  FreeCrawlBuffers();
  // A thread terminated inside a network call leaves its record as it was.
  auto clear = [](ThreadSlot& slot) {
    slot.busySince = 0;
    std::memset(slot.url, 0, kUrlSize);
  };
  for (ThreadSlot& slot : g_resourceSlots) clear(slot);
  for (ThreadSlot* slot :
       {&g_cssImageThread, &g_scanThread, &g_textThread, &g_watchdogThread, &g_pageThread})
    clear(*slot);
  g_task = CrawlTask{};
  for (char* field : {g_host, g_siteName, g_hostUrl}) std::memset(field, 0, kHostSize);
  std::memset(g_baseUrl, 0, kBaseUrlSize);
  std::memset(g_siteFolder, 0, kSiteFolderSize);
  g_pageContentType.clear();
  g_pageTextPath.clear();
  g_downloadedList.Clear();
  g_cssImageList.Clear();
  ResetCssImageDispatch();
  g_saveRoot.clear();
  g_classifyByType = false;
  g_mirrorLayout = false;
  g_threadCount = 7;
  g_picMinKb = g_picMaxKb = g_musicMinMb = g_musicMaxMb = g_movieMinMb = g_movieMaxMb = 0;
  g_queueOffset = 0;
  g_queueMode = 0;
  g_curDepth = 0;
  g_markedDepth = 0;
  g_depthLimit = 0;
  g_startUrl.clear();
  g_pagesFetched = g_filesSaved = g_filesFailed = 0;
  g_bytesReceived = 0;
  g_jobRunning = false;
  g_evTextGo.Reset();
  g_evScanGo.Reset();
  CloseRecordFiles();
}

void CrawlTest::SetUp() {
  ResetCrawlState();
  // The reset runs first, so g_saveRoot and g_queuePath set here are not wiped by it.
  g_saveRoot = dir_.path();
  g_queuePath = dir_ / "urllist.txt";
}

void CrawlTest::TearDown() { ResetCrawlState(); }

}  // namespace zanbo::test
