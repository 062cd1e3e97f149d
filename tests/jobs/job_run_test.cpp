#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "crawl/SaveLayout.h"
#include "jobs/JobController.h"
#include "jobs/TimedDownload.h"
#include "persist/DataPaths.h"
#include "persist/History.h"
#include "persist/KeywordList.h"
#include "persist/Schedule.h"
#include "persist/SettingsRecord.h"
#include "persist/UrlListFile.h"
#include "persist/WindowState.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"
#include "support/CrawlJob.h"
#include "support/FakeWindow.h"
#include "support/FileSizeLimit.h"
#include "support/TestServer.h"

namespace zanbo {
namespace {

using namespace std::chrono_literals;

test::Response HtmlPage(const std::string& body) {
  test::Response r;
  r.contentType = "text/html; charset=gb2312";
  r.body = "<html><body>" + body + "</body></html>";
  return r;
}

// A small GBK site over three levels: index -> a, b; a -> c (and back to index); c names
// m.mp3 in an anchor, which is queued as a page of depth 3 as well but answers no page.
void AddSite(test::TestServer& server) {
  server.Add("/", HtmlPage(Gbk("<p>首页</p><a href=\"/a.htm\">A</a> <a href='b.php?id=1'>B</a>"
                               "<img src=\"/img/logo.gif\"><a href=\"mailto:x@y\">m</a>"
                               "<a href=\"http://other.example/\">o</a>")));
  server.Add("/a.htm", HtmlPage("<a href=\"c.htm\">C</a><a href=\"/\">home</a>"
                                "<link href=\"s.css\" rel=stylesheet><embed src=\"f.swf\">"));
  server.Add("/b.php?id=1", HtmlPage(Gbk("文本<br>第二行&nbsp;x") + "<a href=\"/a.htm\">A</a>"));
  server.Add("/c.htm", HtmlPage("<a href=\"/\">home</a><a href=\"m.mp3\">music</a>"));
  test::Response gif;
  gif.contentType = "image/gif";
  gif.body = "GIF89a" + std::string(100, 'g');
  server.Add("/img/logo.gif", gif);
  server.Add("/img/bg.png", gif);
  test::Response css;
  css.contentType = "text/css";
  css.body = "body{background:url(img/bg.png)}";
  server.Add("/s.css", css);
  test::Response swf = gif;
  swf.body = "FWS" + std::string(50, 's');
  server.Add("/f.swf", swf);
  server.Add("/m.mp3", swf);
}

class JobRunTest : public test::CrawlTest {
 protected:
  void SetUp() override {
    CrawlTest::SetUp();
    MakeFolderTree(dir_ / "program");
    ASSERT_TRUE(test::UseDataFolder(dir_.path(), dir_ / "save"));
    g_windowState = WindowState{};
    AddSite(server_);
    site_ = SiteNameOfHost(server_.Url("/").substr(7, server_.Url("/").size() - 8));
  }
  void TearDown() override {
    controller_.Shutdown(20000);
    CrawlTest::TearDown();
  }

  // Starts a run on address and waits for its end (with a budget that fails loudly).
  void Run(const std::string& address, int depthIndex, int budgetSeconds = 60) {
    window_.SetAddressText(address);
    window_.SetDepthIndex(depthIndex);
    controller_.StartOrStop();
    WaitForRunEnd(budgetSeconds);
  }
  void WaitForRunEnd(int budgetSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(budgetSeconds);
    while (g_jobRunning && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(g_jobRunning) << "the run did not end in " << budgetSeconds << " s";
    ASSERT_TRUE(WaitForWorkerThreads(10000));
  }

  std::string SiteFolder() const {
    return dir_.path() + "/save/" + Gbk("Zanbo网站保存") + "/" + site_;
  }
  std::string LastDownloadLine() const { return window_.PaneLines(LogPane::Download).back(); }

  test::TestServer server_;
  test::FakeWindow window_;
  JobController controller_{window_};
  std::string site_;
};

TEST_F(JobRunTest, DepthLimitsHowFarTheCrawlGoes) {
  struct Case {
    int depthIndex;
    int pages;
  } cases[] = {{0, 1}, {1, 3}, {2, 4}, {10, 4}};
  for (const auto& c : cases) {
    RemoveFile(g_historyPath);
    int before = server_.RequestCount("/c.htm");
    Run(server_.Url("/"), c.depthIndex);
    EXPECT_EQ(server_.RequestCount("/c.htm") - before, c.pages >= 4 ? 1 : 0) << c.depthIndex;
    EXPECT_EQ(LastDownloadLine().find(Gbk("全部下载完成！共下载了") + std::to_string(c.pages) +
                                      Gbk("个网页")),
              0u)
        << c.depthIndex << ": " << GbkToUtf8(LastDownloadLine());
    EXPECT_EQ(g_pagesFetched, 0) << "counters start from 0 in the next run";
    EXPECT_LE(FileSize(g_queuePath), 0) << "nothing left queued";
    EXPECT_EQ(window_.StartCaption(), Gbk("开始"));
  }
}

TEST_F(JobRunTest, SavesTheSiteWithLocalLinksAndRecords) {
  Run(server_.Url("/"), 10);
  std::string site = SiteFolder();
  EXPECT_EQ(*ReadWholeFile(site + "/" + Gbk("网页.htm")),
            "<html><body>" +
                Gbk("<p>首页</p><a href=\"/a.htm\">A</a> <a href='b.php?id=1'>B</a>"
                    "<img src=\"picture\\1_logo.gif\"><a href=\"mailto:x@y\">m</a>"
                    "<a href=\"http://other.example/\">o</a>") +
                "</body></html>");
  EXPECT_TRUE(PathExists(site + "/picture/1_logo.gif"));
  EXPECT_TRUE(PathExists(site + "/a.htm"));
  EXPECT_TRUE(PathExists(site + "/b.htm"));
  EXPECT_TRUE(PathExists(site + "/c.htm"));
  EXPECT_TRUE(PathExists(site + "/css/1_s.css"));
  EXPECT_EQ(*ReadWholeFile(site + "/css/1_s.css"), "body{background:url(1_bg.png)}");
  EXPECT_TRUE(PathExists(site + "/css/1_bg.png"));
  EXPECT_TRUE(PathExists(site + "/flash/1_f.swf"));
  EXPECT_TRUE(PathExists(site + "/music/1_m.mp3"));
  EXPECT_EQ(*ReadWholeFile(site + "/text/b.txt"), "  文本\n第二行 x A   ");
  std::string records = *ReadWholeFile(site + "/" + Gbk("下载记录.txt"));
  // The start line opens the record of the site it starts, before the page's own header.
  const size_t header = records.find("网页url：" + server_.Url("/") + "\n时间：");
  EXPECT_NE(header, std::string::npos);
  EXPECT_LT(records.find("开始：" + server_.Url("/")), header);
  EXPECT_NE(records.find("全部下载完成！共下载了4个网页"), std::string::npos);
  EXPECT_EQ(server_.RequestCount("/img/logo.gif"), 1);
}

TEST_F(JobRunTest, ByTypeLayoutPutsEveryKindInOneTree) {
  SettingsRecord settings;
  SetSaveFolder(settings, dir_ / "save");
  settings.classifyByType = 1;
  ASSERT_TRUE(WriteSettingsRecord(settings));
  Run(server_.Url("/"), 1);
  std::string top = dir_.path() + "/save/" + Gbk("Zanbo网站分类");
  EXPECT_TRUE(PathExists(top + "/" + Gbk("网页.htm")));
  EXPECT_TRUE(PathExists(top + "/a.htm"));
  EXPECT_TRUE(PathExists(top + "/picture/1_logo.gif"));
  EXPECT_FALSE(PathExists(SiteFolder()));
}

// The settings dialog may store new settings during a job, and the result command and the
// close box read them then: the running job still saves where and how it started.
TEST_F(JobRunTest, ARunningJobKeepsTheSettingsItStartedWith) {
  test::Response slowPicture;
  slowPicture.contentType = "image/gif";
  slowPicture.body = "GIF89a" + std::string(100, 'g');
  slowPicture.delayMs = 1500;
  server_.Add("/slow.gif", slowPicture);
  test::Response page;
  page.body = "<img src=\"/slow.gif\">";
  server_.Add("/pic.htm", page);
  window_.SetAddressText(server_.Url("/pic.htm"));
  window_.SetDepthIndex(0);
  controller_.StartOrStop();
  ASSERT_TRUE(g_jobRunning);

  SettingsRecord changed;
  SetSaveFolder(changed, dir_ / "other");
  changed.classifyByType = 1;
  changed.threadCount = 1;
  ASSERT_TRUE(WriteSettingsRecord(changed));
  controller_.OpenResultFolder();
  EXPECT_EQ(g_saveRoot, dir_ / "save");
  EXPECT_FALSE(g_classifyByType);
  EXPECT_EQ(g_threadCount, 7);
  EXPECT_EQ(SaveFolder(g_settings), dir_ / "save");
  ASSERT_FALSE(window_.Opened().empty());
  EXPECT_EQ(window_.Opened().back(), dir_.path() + "/other/" + Gbk("Zanbo网站分类"));

  WaitForRunEnd(30);
  EXPECT_TRUE(PathExists(SiteFolder() + "/picture/1_slow.gif"));
  EXPECT_FALSE(PathExists(dir_ / "other"));
}

TEST_F(JobRunTest, ARunKeepsThePaceItBeganWith) {
  JobPace pace = JobPace::Fast;
  int asked = 0;
  JobController paced(window_, [&] {
    ++asked;
    return TimingsOfPace(pace);
  });
  window_.SetAddressText(server_.Url("/"));
  window_.SetDepthIndex(10);
  paced.StartOrStop();
  pace = JobPace::Steady;
  WaitForRunEnd(60);
  paced.Shutdown(20000);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(g_task.stylesheetPicturesInSlotZero) << "the last job still ran at the fast pace";
  EXPECT_EQ(LastDownloadLine().find(Gbk("全部下载完成！共下载了4个网页")), 0u)
      << GbkToUtf8(LastDownloadLine());
}

TEST_F(JobRunTest, FilteredAddressesAreNotStarted) {
  KeywordList filter;
  filter.enabled = true;
  filter.ignoreCase = true;
  filter.keywords = {"B.PHP"};
  ASSERT_TRUE(WriteKeywordList(g_filterPath, filter));
  Run(server_.Url("/"), 1);
  EXPECT_EQ(server_.RequestCount("/b.php?id=1"), 0);
  EXPECT_EQ(server_.RequestCount("/a.htm"), 1);  // the run went on after the filtered link
  EXPECT_EQ(LastDownloadLine().find(Gbk("全部下载完成！共下载了2个网页")), 0u);

  filter.keywords = {"127.0.0.1"};
  ASSERT_TRUE(WriteKeywordList(g_filterPath, filter));
  window_.SetAddressText(server_.Url("/"));
  controller_.StartOrStop();
  EXPECT_FALSE(g_jobRunning);
  EXPECT_EQ(window_.StatusText(1), Gbk("网址") + server_.Url("/") + Gbk("被过滤"));
}

TEST_F(JobRunTest, DownloadingAgainAsksFirst) {
  Run(server_.Url("/"), 0);
  ASSERT_TRUE(PathExists(SiteFolder()));
  int before = server_.RequestCount("/");
  window_.QueueAnswer(false);
  window_.SetAddressText(server_.Url("/"));
  controller_.StartOrStop();
  EXPECT_FALSE(g_jobRunning);
  EXPECT_EQ(server_.RequestCount("/"), before);
  EXPECT_EQ(window_.Questions().size(), 1u);

  window_.QueueAnswer(true);
  Run(server_.Url("/"), 0);
  EXPECT_EQ(server_.RequestCount("/"), before + 1);
  EXPECT_EQ(window_.Questions().size(), 2u);
}

TEST_F(JobRunTest, DownloadingAgainClearsTheOldSiteFolderByTypeNever) {
  const std::string address = server_.Url("/c.htm");
  // The history check names the old folder after the address (MakeFolderName).
  const std::string old =
      dir_.path() + "/save/" + Gbk("Zanbo网站保存") + "/" + MakeFolderName(address.c_str() + 7);
  Run(address, 0);
  for (bool byType : {true, false}) {
    SettingsRecord settings;
    SetSaveFolder(settings, dir_ / "save");
    settings.classifyByType = byType ? 1 : 0;
    ASSERT_TRUE(WriteSettingsRecord(settings));
    ASSERT_TRUE(MakeFolderTree(old + "/picture"));
    ASSERT_TRUE(WriteWholeFile(old + "/picture/1_a.gif", "x"));
    window_.QueueAnswer(true);
    Run(address, 0);
    EXPECT_EQ(PathExists(old), byType) << (byType ? "by type" : "by site");
  }
}

TEST_F(JobRunTest, StopEndsTheRunAfterTheCurrentJob) {
  test::Response slow;
  slow.body = "<a href=\"/a.htm\">a</a><a href=\"/c.htm\">c</a>";
  slow.delayMs = 1500;
  server_.Add("/slow.htm", slow);
  window_.SetAddressText(server_.Url("/slow.htm"));
  window_.SetDepthIndex(10);
  controller_.StartOrStop();
  ASSERT_TRUE(g_jobRunning);
  controller_.StartOrStop();  // Start while a job runs means Stop
  WaitForRunEnd(30);
  EXPECT_EQ(server_.RequestCount("/a.htm"), 0);
  EXPECT_EQ(LastDownloadLine().find(Gbk("下载已停止！共下载了1个网页")), 0u)
      << "a stopped run is not reported as complete, and keeps its counts";
}

TEST_F(JobRunTest, BatchListRunsEachAddressWithoutQueueingLinks) {
  ASSERT_TRUE(WriteWholeFile(
      g_queuePath, "1\x07" + server_.Url("/c.htm") + "\x03" + server_.Url("/b.php?id=1") + "\x03"));
  g_queueMode = 1;
  g_jobStartTime = 0;
  g_jobRunning = true;
  controller_.FinishJob();  // takes the first address, as a batch start does
  WaitForRunEnd(60);
  EXPECT_EQ(server_.RequestCount("/c.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/b.php?id=1"), 1);
  EXPECT_EQ(server_.RequestCount("/"), 0);
  EXPECT_FALSE(PathExists(g_queuePath));  // a one-shot list is deleted at its end
  EXPECT_NE(LastDownloadLine().find(Gbk("用时：")), std::string::npos);
}

// Three addresses on two sites, one typed without a scheme; a Stop pressed while idle
// before must not end the run after its first job.
TEST_F(JobRunTest, BatchRunSavesEachAddressInItsOwnSiteFolder) {
  controller_.Stop();
  const std::string port = server_.Url("/").substr(17, server_.Url("/").size() - 18);
  const std::string otherHost = "localhost:" + port;
  ASSERT_EQ(WriteUrlList(g_queuePath,
                         {server_.Url("/c.htm"), otherHost + "/b.php?id=1", server_.Url("/a.htm")})
                .status,
            ListWrite::Written);
  window_.SetDepthIndex(0);  // the list's marker "1" does not count against the depth box
  controller_.StartBatchRun();
  EXPECT_TRUE(g_jobRunning) << "the run is on before its first job starts";
  WaitForRunEnd(60);
  EXPECT_EQ(server_.RequestCount("/c.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/b.php?id=1"), 1);
  EXPECT_EQ(server_.RequestCount("/a.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/"), 0) << "no page links are queued in a batch run";
  EXPECT_FALSE(PathExists(g_queuePath));
  EXPECT_EQ(LastDownloadLine().find(Gbk("全部下载完成！共下载了3个网页")), 0u)
      << GbkToUtf8(LastDownloadLine());

  const std::string top = dir_.path() + "/save/" + Gbk("Zanbo网站保存") + "/";
  const std::string loopback = top + SafeComponent(site_);
  const std::string other = top + SafeComponent(SiteNameOfHost(otherHost));
  ASSERT_NE(loopback, other);
  EXPECT_TRUE(PathExists(loopback + "/c.htm"));
  EXPECT_TRUE(PathExists(loopback + "/a.htm"));
  EXPECT_TRUE(PathExists(loopback + "/flash/1_f.swf"));
  EXPECT_TRUE(PathExists(other + "/b.htm"));
  EXPECT_FALSE(PathExists(other + "/a.htm"));
  EXPECT_TRUE(PathExists(other + "/text/b.txt"));
  // The last job, back on the first site after the other one, names that site's folder.
  EXPECT_EQ(window_.PaneLines(LogPane::Download).front(), Gbk("文件保存在：") + loopback + "\n");
  std::string otherRecords = test::FileText(other + "/" + Gbk("下载记录.txt"));
  const std::string otherStart = "开始：http://" + otherHost + "/b.php?id=1";
  EXPECT_LT(otherRecords.find(otherStart), otherRecords.find("网页url：")) << otherRecords;
  const std::string loopbackRecords = test::FileText(loopback + "/" + Gbk("下载记录.txt"));
  EXPECT_EQ(loopbackRecords.find(otherStart), std::string::npos);
  EXPECT_NE(loopbackRecords.find("开始：" + server_.Url("/a.htm")), std::string::npos);
  EXPECT_EQ(otherRecords.find("网页url：" + server_.Url("/")), std::string::npos)
      << otherRecords;
  EXPECT_NE(test::FileText(loopback + "/" + Gbk("下载记录.txt"))
                .find("网页url：" + server_.Url("/a.htm")),
            std::string::npos);
}

// Timer 1 ticking through a schedule of two runs: the list stays after the first run and
// goes with the last, which also ends the schedule.
TEST_F(JobRunTest, TimedRunsKeepTheListUntilTheLast) {
  TimedDownload timed(window_, [this] { controller_.StartBatchRun(); });
  ASSERT_EQ(WriteUrlList(g_queuePath, {server_.Url("/c.htm")}).status, ListWrite::Written);
  g_repeatCount = 2;
  g_repeatInterval = 60;
  g_timedStarted = true;
  ASSERT_TRUE(timed.Arm());
  for (int run = 1; run <= 2; ++run) {
    timed.OnScheduleTick();
    WaitForRunEnd(60);
    EXPECT_EQ(server_.RequestCount("/c.htm"), run);
    EXPECT_EQ(PathExists(g_queuePath), run == 1) << run;
  }
  EXPECT_EQ(g_repeatCount, kNoSchedule);
  EXPECT_TRUE(window_.Timers().empty());
  timed.OnScheduleTick();  // a late tick has nothing to start
  EXPECT_FALSE(g_jobRunning);
  EXPECT_EQ(server_.RequestCount("/c.htm"), 2);
}

// A list written before blank entries were left out: the blank one is logged and skipped,
// and the addresses after it still run.
TEST_F(JobRunTest, ABlankEntryIsSkippedAndTheListRunsOn) {
  ASSERT_TRUE(WriteWholeFile(g_queuePath, "1\x07" + server_.Url("/c.htm") + "\x03   \x03\x03" +
                                              server_.Url("/a.htm") + "\x03"));
  controller_.StartBatchRun();
  WaitForRunEnd(60);
  EXPECT_EQ(server_.RequestCount("/c.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/a.htm"), 1);
  EXPECT_FALSE(PathExists(g_queuePath));
  EXPECT_EQ(LastDownloadLine().find(Gbk("全部下载完成！共下载了2个网页")), 0u)
      << GbkToUtf8(LastDownloadLine());
}

// The user's own Start while a timed download is scheduled: its page queue never takes the
// place of the schedule's list, and a saved site is never replaced without a question.
TEST_F(JobRunTest, StartDuringAScheduleLeavesTheScheduleAlone) {
  const std::string list = "1\x07" + server_.Url("/c.htm") + "\x03";
  for (int32_t count : {kRepeatWithoutEnd, 3}) {
    ASSERT_TRUE(WriteWholeFile(g_queuePath, list));
    g_repeatCount = count;
    if (count == 3) window_.QueueAnswer(true);  // "/" was saved in the first round
    Run(server_.Url("/"), 1);
    EXPECT_EQ(server_.RequestCount("/a.htm"), count == 3 ? 2 : 1) << "the crawl went on";
    EXPECT_EQ(test::FileText(g_queuePath), list) << count;
    EXPECT_EQ(g_repeatCount, count);
  }
  EXPECT_EQ(window_.Questions().size(), 1u);

  // Declined: nothing runs, the list stays; without a list the run's queue goes at its end.
  window_.QueueAnswer(false);
  window_.SetAddressText(server_.Url("/"));
  controller_.StartOrStop();
  EXPECT_FALSE(g_jobRunning);
  EXPECT_EQ(test::FileText(g_queuePath), list);
  RemoveFile(g_queuePath);
  window_.QueueAnswer(true);
  Run(server_.Url("/"), 1);
  EXPECT_FALSE(PathExists(g_queuePath));
  EXPECT_FALSE(PathExists(g_queuePath + ".schedule"));
}

TEST_F(JobRunTest, AHangingPageIsAbandonedAndTheRunEnds) {
  test::Response hang;
  hang.hang = true;
  server_.Add("/hang.htm", hang);
  Run(server_.Url("/hang.htm"), 0, 40);
  auto lines = window_.PaneLines(LogPane::Download);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            Gbk("连接网络超时\r\n") + server_.Url("/hang.htm") + Gbk("下载没有完成") + "\n");
  EXPECT_EQ(
      LastDownloadLine().find(Gbk("下载结束！共下载了0个网页，保存了0个文件，有1个文件未能下载。")),
      0u);
}

// A server that sends a byte a second, or a body that never ends, holds a download no longer
// than the watchdog's limit: both are abandoned, counted, and leave no file behind.
TEST_F(JobRunTest, TricklingAndEndlessDownloadsAreAbandonedAndTheRunEnds) {
  server_.Add("/slow.htm", {.body = "<img src=\"/trickle.jpg\"><embed src=\"/endless.zip\">"});
  server_.Add("/trickle.jpg", {.contentType = "image/jpeg",
                               .body = "GIF89a" + std::string(200, 'g'),
                               .pieceBytes = 1,
                               .pieceGapMs = 1000});
  server_.Add("/endless.zip", {.contentType = "application/zip",
                               .body = std::string(100, 'z'),
                               .noContentLength = true,
                               .pieceBytes = 100,
                               .pieceGapMs = 100,
                               .endless = true});
  Run(server_.Url("/slow.htm"), 0, 60);
  auto lines = window_.PaneLines(LogPane::Download);
  for (const char* path : {"/trickle.jpg", "/endless.zip"}) {
    const std::string timeout =
        Gbk("连接网络超时\r\n") + server_.Url(path) + Gbk("下载没有完成") + "\n";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), timeout), 1) << path;
  }
  EXPECT_NE(LastDownloadLine().find(Gbk("有2个文件未能下载")), std::string::npos)
      << LastDownloadLine();
  EXPECT_FALSE(PathExists(SiteFolder() + "/picture/1_trickle.jpg"));
  EXPECT_FALSE(PathExists(SiteFolder() + "/css/1_endless.zip"));
}

// Every entry the queue can hold is read whole: a link that resolves to an address of the
// longest kept length, behind a depth marker, does not end the crawl.
TEST_F(JobRunTest, ALongestLinkDoesNotStopTheQueue) {
  server_.Add("/long.htm", HtmlPage("<a href=\"" + std::string(1985, 'n') +
                                    ".htm\">long</a><a href=\"/x.htm\">x</a>"));
  server_.Add("/x.htm", HtmlPage("<a href=\"/y.htm\">y</a>"));
  server_.Add("/y.htm", HtmlPage("y"));
  Run(server_.Url("/long.htm"), 10);
  EXPECT_EQ(server_.RequestCount("/x.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/y.htm"), 1);
  EXPECT_EQ(FileSize(g_queuePath), -1) << "the run read the queue to its end";
}

// A "?" in the start address or in the save folder never separates the text from its page.
TEST_F(JobRunTest, TheTextIsSavedBesideItsPageWhateverQuestionMarks) {
  namespace fs = std::filesystem;
  server_.Add("/?id=5", HtmlPage(Gbk("问号页")));
  struct Case {
    std::string address, saveFolder;
  } cases[] = {
      {server_.Url("/").substr(0, server_.Url("/").size() - 1) + "?id=5", "save"},
      {server_.Url("/b.php?id=1"), "my?save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address + " in " + c.saveFolder);
    const std::string root = dir_ / c.saveFolder;
    ASSERT_TRUE(MakeFolderTree(root));
    SettingsRecord settings;
    SetSaveFolder(settings, root);
    ASSERT_TRUE(WriteSettingsRecord(settings));
    RemoveFile(g_historyPath);
    Run(c.address, 0);
    std::vector<fs::path> texts;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.path().parent_path().filename() == "text") texts.push_back(e.path());
    ASSERT_EQ(texts.size(), 1u);
    const fs::path siteFolder = texts[0].parent_path().parent_path();
    EXPECT_EQ(siteFolder.parent_path().parent_path(), fs::path(NativePath(root)));
    bool pageBeside = false;
    for (const auto& e : fs::directory_iterator(siteFolder))
      pageBeside = pageBeside || e.path().extension() == ".htm";
    EXPECT_TRUE(pageBeside);
    fs::remove_all(NativePath(root));
  }
}

// A stamp left by a download terminated in an earlier run is not timed out in the next.
TEST_F(JobRunTest, AStaleStampOfAnEarlierRunIsNotTimedOut) {
  test::Response slow = HtmlPage("slow");
  slow.delayMs = 500;  // the watchdog looks while the page is fetched
  server_.Add("/slow.htm", slow);
  for (ThreadSlot& slot : g_resourceSlots) slot.busySince = 1;
  Run(server_.Url("/slow.htm"), 0);
  EXPECT_EQ(LastDownloadLine().find(Gbk("全部下载完成！共下载了1个网页")), 0u)
      << GbkToUtf8(LastDownloadLine());
}

// Links that climb down and back up the tree name one page; links of other schemes are
// neither fetched nor queued, and the saved page keeps them as they are; an extension in a
// fragment makes no resource of a page.
TEST_F(JobRunTest, APageHasOneAddressAndOtherSchemesAreNeverFetched) {
  server_.Add("/en/howto/p.htm",
              HtmlPage("<a href=\"../../fr/howto/q.htm\">fr</a><a href=\"./../howto/./p.htm\">p</a>"
                       "<a href=\"chrome://net-internals/#http2\">c</a>"
                       "<a href=\"javascript:void(0)\">j</a><a href=\"mailto:me@127.0.0.1\">m</a>"
                       "<a href=\"itertools.html#itertools.zip\">z</a>"));
  server_.Add("/en/howto/itertools.html", HtmlPage("itertools"));
  server_.Add("/fr/howto/q.htm",
              HtmlPage("<a href=\"../../en/howto/p.htm\">en</a><a href=\"../howto/q.htm\">fr</a>"));
  Run(server_.Url("/en/howto/p.htm"), 5);
  EXPECT_EQ(server_.RequestCount("/en/howto/p.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/fr/howto/q.htm"), 1);
  EXPECT_EQ(server_.RequestCount("/en/howto/itertools.html"), 1) << "as a page, not an archive";
  EXPECT_FALSE(PathExists(SiteFolder() + "/css/1_itertools.html#itertools.zip"));
  EXPECT_EQ(LastDownloadLine().find(Gbk("全部下载完成！共下载了3个网页")), 0u)
      << GbkToUtf8(LastDownloadLine());
  EXPECT_NE(test::FileText(SiteFolder() + "/p.htm").find("\"chrome://net-internals/#http2\""),
            std::string::npos);
}

// Every failed page or resource is counted and says why; an error answer saves nothing, and
// a run whose start page failed is not reported as complete.
TEST_F(JobRunTest, FailuresAreCountedWithTheirReasons) {
  server_.Add("/pics.htm", HtmlPage("<img src=\"http://127.0.0.1:1/a.jpg\"><img src=\"gone.gif\">"
                                    "<img src=\"img/logo.gif\">"));
  struct Case {
    std::string address;
    std::vector<std::string> failures;
    std::string summary;
  } cases[] = {
      {server_.Url("/nope.html"),
       {"网页下载失败（HTTP 404）：" + server_.Url("/nope.html")},
       "下载结束！共下载了0个网页，保存了0个文件，有1个文件未能下载。"},
      {"http://127.0.0.1:1/",
       {"网页下载失败（连接被拒绝）：http://127.0.0.1:1/"},
       "下载结束！共下载了0个网页，保存了0个文件，有1个文件未能下载。"},
      {server_.Url("/pics.htm"),
       {"文件下载失败（连接被拒绝）：http://127.0.0.1:1/a.jpg",
        "文件下载失败（HTTP 404）：" + server_.Url("/gone.gif")},
       "下载结束！共下载了1个网页，保存了3个文件，有2个文件未能下载。"},
  };
  for (const auto& c : cases) {
    Run(c.address, 0);
    auto lines = window_.PaneLines(LogPane::Download);
    for (const auto& failure : c.failures)
      EXPECT_NE(std::find(lines.begin(), lines.end(), Gbk(failure) + "\n"), lines.end()) << failure;
    EXPECT_EQ(LastDownloadLine().find(Gbk(c.summary)), 0u) << GbkToUtf8(LastDownloadLine());
  }
  EXPECT_FALSE(PathExists(SiteFolder() + "/nope.html"));
  EXPECT_FALSE(PathExists(SiteFolder() + "/picture/2_gone.gif"));
}

// A save folder that takes no more files stops the run with one message, and leaves no
// empty or cut file under any name.
TEST_F(JobRunTest, ASaveFolderThatTakesNoMoreFilesHaltsTheRun) {
  test::Response picture;
  picture.contentType = "image/gif";
  picture.body = "GIF89a" + std::string(20000, 'g');
  for (const char* path : {"/p1.gif", "/p2.gif", "/p3.gif"}) server_.Add(path, picture);
  server_.Add("/pictures.htm", HtmlPage("<a href=\"/a.htm\">a</a><img src=\"p1.gif\">"
                                        "<img src=\"p2.gif\"><img src=\"p3.gif\">"));
  server_.Add("/long.htm", HtmlPage("<a href=\"/a.htm\">a</a>" + std::string(20000, 'x')));
  struct Case {
    const char* path;
    const char* failure;
  } cases[] = {
      {"/pictures.htm", "文件保存失败（无法写入：超出文件大小限制）："},
      {"/long.htm", "网页保存失败（无法写入：超出文件大小限制）："},
  };
  for (const auto& c : cases) {
    {
      test::FileSizeLimit full(8192);
      Run(server_.Url(c.path), 1);
    }
    EXPECT_EQ(server_.RequestCount("/a.htm"), 0) << c.path << ": no further page";
    auto lines = window_.PaneLines(LogPane::Download);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Gbk("保存目录无法写入，下载已停止。\n")), 1)
        << c.path;
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& line) { return line.starts_with(Gbk(c.failure)); }),
        1)
        << c.path;
    EXPECT_EQ(LastDownloadLine().find(Gbk("下载已停止！")), 0u) << GbkToUtf8(LastDownloadLine());
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "save")) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    EXPECT_GT(entry.file_size(), 0u) << name;
    EXPECT_FALSE(name.ends_with(".gif") || name.ends_with(".part") || name == "long.htm") << name;
  }
}

TEST(ElapsedPhrase, Table) {
  struct Case {
    int seconds;
    const char* phrase;
  } cases[] = {{0, ""},
               {59, "用时：59秒"},
               {60, "用时：1分钟 0秒"},
               {3600, "用时：1小时 0分钟 0秒"},
               {90061, "用时：1天 1小时 1分钟 1秒"}};
  for (const auto& c : cases) EXPECT_EQ(ElapsedPhrase(c.seconds), Gbk(c.phrase)) << c.seconds;
}

}  // namespace
}  // namespace zanbo
