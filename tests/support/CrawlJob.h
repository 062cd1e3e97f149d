// Crawl jobs against the loopback server: a fresh crawl state, save folder and queue file
// (CrawlTest), an in-memory window as the task's owner, and the crawl threads run the way a
// job runs them. Every wait has a time budget and fails the test when it runs out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "crawl/GrabberWindow.h"
#include "support/CrawlFixture.h"
#include "support/FakeWindow.h"
#include "support/TestServer.h"

namespace zanbo::test {

constexpr int kThreadBudgetMs = 20000;

// Polls cond every millisecond; false when it did not hold within timeoutMs.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = kThreadBudgetMs);

// The bytes of a file, or "(missing)".
std::string FileText(const std::string& gbkPath);

class CrawlJobTest : public CrawlTest {
 protected:
  void SetUp() override;  // buffers made, the window as owner, every kind wanted

  // The six kind switches in the order page, text, picture, music, flash, video.
  void Want(int page, int text, int picture, int music, int flash, int movie);

  // One job: fresh buffers, then PageThread for url on g_pageThread; returns the page
  // thread's result once every worker thread of the job has ended.
  int RunPage(const std::string& url);

  // g_saveRoot/<by-site top folder>/<g_siteFolder>/relative.
  std::string SitePath(const std::string& relative) const;
  std::vector<std::string> Lines(LogPane pane) const { return window_.PaneLines(pane); }

  FakeWindow window_;
  TestServer server_;
};

}  // namespace zanbo::test
