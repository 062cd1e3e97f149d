/*
 * Helpers that run a crawl job in tests. WaitUntil polls a condition against a steady-clock
 * deadline. CrawlJobTest makes buffers, installs the fake window as the task's owner and wants
 * every kind. RunPage starts PageThread on a worker and waits for every worker of the job.
 */
#include "support/CrawlJob.h"

#include <chrono>
#include <thread>

#include "crawl/CrawlState.h"
#include "crawl/PageCrawler.h"
#include "crawl/SaveLayout.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"

namespace zanbo::test {

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    // The condition is checked before the deadline, so a condition that already holds returns true
    // even with timeoutMs 0.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::string FileText(const std::string& gbkPath) {
  // An unreadable file gives an empty optional, and value_or turns that into "(missing)", so an
  // absent file shows differently from an empty one.
  return ReadWholeFile(gbkPath).value_or("(missing)");
}

void CrawlJobTest::SetUp() {
  CrawlTest::SetUp();
  ASSERT_TRUE(AllocCrawlBuffers());
  g_task.owner = &window_;
  Want(1, 1, 1, 1, 1, 1);
}

void CrawlJobTest::Want(int page, int text, int picture, int music, int flash, int movie) {
  g_task.wantPage = page;
  g_task.wantText = text;
  g_task.wantPicture = picture;
  g_task.wantMusic = music;
  g_task.wantFlash = flash;
  g_task.wantMovie = movie;
}

int CrawlJobTest::RunPage(const std::string& url) {
  EXPECT_TRUE(AllocCrawlBuffers());
  CopyField(g_task.url, kUrlSize, url.c_str());
  CopyField(g_pageThread.url, kUrlSize, url.c_str());
  ThreadHandle page = ThreadHandle::Start([] { return PageThread(&g_task); });
  g_pageThread.hThread.Set(page);
  EXPECT_TRUE(WaitForWorkerThreads(kThreadBudgetMs)) << "the job's threads did not end";
  return page.Result();
}

std::string CrawlJobTest::SitePath(const std::string& relative) const {
  return g_saveRoot + "/" + SiteTopFolder() + "/" + g_siteFolder + "/" + relative;
}

}  // namespace zanbo::test
