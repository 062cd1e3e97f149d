/*
 * Tests that fetching one page through RunPage against a local TestServer saves it, rewrites its
 * resource links to numbered local files, writes its plain text, queues its same-site anchors and
 * logs to the panes and record files. The CrawlJobTest fixture supplies the server, the window
 * with its log panes and the crawl globals. Each test follows the same order: register routes with
 * server_.Add, set globals such as g_depthLimit, call Want, run the page, then inspect the files,
 * the queue file, the counters and the pane lines. Further tests cover page file naming, failures,
 * HTTPS trust, the page buffer bound and a thread terminated mid-fetch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "crawl/CrawlState.h"
#include "crawl/PageCrawler.h"
#include "crawl/SaveLayout.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Http.h"
#include "platform/TextFile.h"
#include "platform/Thread.h"
#include "support/CrawlJob.h"

namespace zanbo {
namespace {

using test::Response;
using test::TestServer;

// The expected first download-pane line of a job: the start message and the URL, framed by CRLFs
// in GBK, then one bare "\n" as every pane line is compared.
std::string StartLine(const std::string& url) {
  return Gbk("\r\n开始：") + url + Gbk("\r\n连接中……\r\n") + "\n";
}

std::string WithoutScheme(const std::string& url) { return url.substr(url.find("://") + 3); }

// The record header's time is that of the save: every time of [from, to] becomes "<time>".
std::string MaskTimes(std::string text, int32_t from, int32_t to) {
  // The save may fall in any second between the two readings, so every second in the range is
  // formatted and masked; GbkToUtf8 is applied because the records hold UTF-8.
  for (int32_t t = from; t <= to; ++t) {
    std::string time = GbkToUtf8(FormatLocalTime(Gbk("%Y年 %m月 %d日 %H时 %M分 %S秒"), t));
    // Searches again from the start after each replacement; "<time>" cannot contain a formatted
    // time, so the loop ends once no match is left.
    for (size_t at; (at = text.find(time)) != std::string::npos;)
      text.replace(at, time.size(), "<time>");
  }
  return text;
}

// Takes the lines by value and sorts them, so lines whose order the test does not check can be
// compared as a set.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// TopFolder is the site's top folder under the save root; later tests treat its presence as proof
// that something was saved.
class PageCrawlerTest : public test::CrawlJobTest {
 protected:
  std::string TopFolder() const { return g_saveRoot + "/" + SiteTopFolder(); }
};

TEST_F(PageCrawlerTest, SavesAGbkPageLocalisedWithItsResourcesLinksAndText) {
  // The page has a stylesheet link, a relative and a root-relative picture (one with an upper-case
  // extension), an mp3 anchor, anchors to another page and to itself, and a script string holding
  // a tag that must not be read as markup.
  const std::string page =
      Gbk("<html><head><title>列表</title><link href=\"s.css\" rel=\"stylesheet\"></head>\n"
          "<body><p>中文&nbsp;段落</p><img src=\"pic/a.jpg\"><img src='/img/b.JPG'>\n"
          "<a href=\"song.mp3\">歌</a> <a href=\"next.htm\">下一页</a>"
          "<a href=\"/d/list.aspx?id=3\">本页</a>\n"
          "<script>var x = \"<b>\";</script></body></html>\n");
  // Two url() references, expected to be saved as 1_bg.png and 2_dot.gif and rewritten to those
  // names in the saved stylesheet.
  const std::string css = "body{background:url(bg.png)}\n.x{background:url(img/dot.gif)}";
  server_.Add("/d/list.aspx?id=3", {.body = page});
  server_.Add("/d/s.css", {.contentType = "text/css", .body = css});
  server_.Add("/d/pic/a.jpg", {.contentType = "image/jpeg", .body = "JPEG-a"});
  server_.Add("/img/b.JPG", {.contentType = "image/jpeg", .body = "JPEG-b"});
  server_.Add("/d/song.mp3", {.contentType = "audio/mpeg", .body = "ID3-song"});
  // Stylesheet pictures are resolved against the page, not the stylesheet.
  server_.Add("/d/bg.png", {.contentType = "image/png", .body = "PNG-bg"});
  server_.Add("/d/img/dot.gif", {.contentType = "image/gif", .body = "GIF-dot"});
  g_depthLimit = 1;
  Want(1, 1, 1, 1, 0, 0);
  const std::string url = server_.Url("/d/list.aspx?id=3");
  // RunPage returns 1 when the page was fetched and saved.
  ASSERT_EQ(RunPage(url), 1);

  // The page as fetched, line ends included; only its resource links changed.
  EXPECT_EQ(test::FileText(SitePath("list.htm")),
            Gbk("<html><head><title>列表</title>"
                "<link href=\"css\\1_s.css\" rel=\"stylesheet\"></head>\n"
                "<body><p>中文&nbsp;段落</p><img src=\"picture\\1_a.jpg\">"
                "<img src='picture\\2_b.JPG'>\n"
                "<a href=\"music\\1_song.mp3\">歌</a> <a href=\"next.htm\">下一页</a>"
                "<a href=\"/d/list.aspx?id=3\">本页</a>\n"
                "<script>var x = \"<b>\";</script></body></html>\n"));
  // Each saved path under the site folder with its expected bytes; numbering runs per folder, so
  // picture/ holds 1_ and 2_, and css/ starts again at 1_ for the stylesheet's own pictures.
  struct Saved {
    const char* path;
    std::string bytes;
  } saved[] = {
      {"picture/1_a.jpg", "JPEG-a"},
      {"picture/2_b.JPG", "JPEG-b"},
      {"music/1_song.mp3", "ID3-song"},
      {"css/1_s.css", "body{background:url(1_bg.png)}\n.x{background:url(2_dot.gif)}"},
      {"css/1_bg.png", "PNG-bg"},
      {"css/2_dot.gif", "GIF-dot"},
      // A page that declares no charset and is no UTF-8 is GBK; its text is UTF-8.
      {"text/list.txt", "   列表    \n中文 段落    歌  下一页  本页   "},
  };
  for (const auto& file : saved)
    EXPECT_EQ(test::FileText(SitePath(file.path)), file.bytes) << file.path;
  // Every same-site anchor is a page to the queue, whatever it links to.
  EXPECT_EQ(test::FileText(g_queuePath),
            "1\x07" + server_.Url("/d/song.mp3") + "\x03" + server_.Url("/d/next.htm") + "\x03");
  // Eight saved files: the page, two pictures, the mp3, the stylesheet, its two pictures and the
  // text file.
  EXPECT_EQ(g_pagesFetched, 1);
  EXPECT_EQ(g_filesSaved, 8);

  auto download = Lines(LogPane::Download);
  // Eleven lines: start, downloading and page-done, then eight from the text save and the six
  // resources; those eight are compared sorted, so their order is not checked.
  ASSERT_EQ(download.size(), 11u);
  EXPECT_EQ(download[0], StartLine(url));
  EXPECT_EQ(download[1], Gbk("正在下载：") + WithoutScheme(url) + "\n");
  EXPECT_EQ(download[2], Gbk("网页下载完成！\n"));
  EXPECT_EQ(
      Sorted({download.begin() + 3, download.end()}),
      Sorted({Gbk("正在保存：") + url + Gbk("的文本\n"), Gbk("网页文本下载完成\n"),
              Gbk("正在下载：s.css\n"), Gbk("正在下载：a.jpg\n"), Gbk("正在下载：b.JPG\n"),
              Gbk("正在下载：song.mp3\n"), Gbk("正在下载：bg.png\n"), Gbk("正在下载：dot.gif\n")}));
  auto save = Lines(LogPane::Save);
  // One save line per saved file; only the page's own line, the first, is checked by value.
  ASSERT_EQ(save.size(), 8u);
  EXPECT_EQ(save[0], Gbk("保存到：") + SitePath("list.htm") + "\n");
}

TEST_F(PageCrawlerTest, PageNamesCollisionsRecordHeadersAndLogLines) {
  // "/" and "/e/" both have no page name, so both fall back to the default name and later ones get
  // _1, _2.
  server_.Add("/", {.body = "<p>home</p>"});
  server_.Add("/e/", {.body = "<p>e</p>"});
  Want(1, 0, 0, 0, 0, 0);
  const std::string urls[] = {server_.Url("/"), server_.Url("/e/"), server_.Url("/e/")};
  const std::string names[] = {Gbk("网页.htm"), Gbk("网页_1.htm"), Gbk("网页_2.htm")};
  // from and to bracket all three runs, giving MaskTimes every second a header time can hold.
  const int32_t from = NowSeconds();
  for (const auto& url : urls) {
    // Panes are cleared before each run, so the pane checks below see only the last job, while the
    // record files keep all three.
    window_.ClearPanes();
    ASSERT_EQ(RunPage(url), 1) << url;
  }
  const int32_t to = NowSeconds();
  for (const auto& name : names) EXPECT_TRUE(PathExists(SitePath(name))) << name;
  EXPECT_EQ(test::FileText(SitePath(names[2])), "<p>e</p>");

  EXPECT_EQ(Lines(LogPane::Download),
            (std::vector<std::string>{StartLine(urls[2]),
                                      Gbk("正在下载：") + WithoutScheme(urls[2]) + "\n",
                                      Gbk("网页下载完成！\n")}));
  EXPECT_EQ(Lines(LogPane::Save),
            (std::vector<std::string>{Gbk("保存到：") + SitePath(names[2]) + "\n"}));

  // Every job records its start lines, in UTF-8 with the line ends as logged; the first
  // one's wait until its page has made the site folder.
  auto header = [](const std::string& url) { return "网页url：" + url + "\n时间：<time>\n"; };
  // The records are UTF-8, so the GBK site path is converted before it is compared.
  auto path = [this](const std::string& name) { return GbkToUtf8(SitePath(name)); };
  std::string downloads, saves;
  // For each job the download record holds the start lines, the downloading line, the header and
  // the done line; the save record holds the header and the save line.
  for (int i = 0; i < 3; ++i) {
    downloads += "\r\n开始：" + urls[i] + "\r\n连接中……\r\n\n" + "正在下载：" +
                 WithoutScheme(urls[i]) + "\n" + header(urls[i]) + "网页下载完成！\n";
    saves += header(urls[i]) + "保存到：" + path(names[i]) + "\n";
  }
  EXPECT_EQ(MaskTimes(test::FileText(DownloadRecordPath()), from, to), downloads);
  EXPECT_EQ(MaskTimes(test::FileText(SaveRecordPath()), from, to), saves);
}

TEST_F(PageCrawlerTest, ByTypeThePageGoesIntoTheTypeFolderWithoutRecords) {
  server_.Add("/a.php", {.body = "<p>a</p>"});
  // With g_classifyByType set the page is written under the type top folder and the site top
  // folder is never made.
  g_classifyByType = true;
  Want(1, 0, 1, 0, 0, 0);
  ASSERT_EQ(RunPage(server_.Url("/a.php")), 1);
  const std::string top = g_saveRoot + "/" + TypeTopFolder();
  EXPECT_EQ(test::FileText(top + "/a.htm"), "<p>a</p>");
  EXPECT_TRUE(IsFolder(top + "/picture"));
  EXPECT_FALSE(PathExists(TopFolder()));
}

// Dynamic extensions become .htm and the query is dropped; names with no usable base take the
// default name; "a?b.c" keeps only "a"; backslashes and dots of ".." become underscores.
TEST(PageFileName, Table) {
  struct Case {
    std::string pageName, fileName;
  } cases[] = {
      {"list.aspx?id=3", "list.htm"},
      {"x.aspx", "x.htm"},  // not .htmx
      {"a.php", "a.htm"},
      {"a.jsp?x=1.2", "a.htm"},
      {"index", Gbk("网页.htm")},
      {"", Gbk("网页.htm")},
      {".htaccess", Gbk("网页.htm")},
      {"a?b.c", "a"},
      {"a\\..\\b.htm", "a_.._b.htm"},
      {"..", "__"},
      {Gbk("新闻.htm"), Gbk("新闻.htm")},
  };
  for (const auto& c : cases) EXPECT_EQ(PageFileName(c.pageName), c.fileName) << c.pageName;
}

TEST_F(PageCrawlerTest, FailuresAbandonThePageBeforeAnythingIsSaved) {
  // A long base address (scheme, host and folder) is no failure.
  const size_t folder = 127 - server_.Url("").size() - 1;
  const std::string fits = "/" + std::string(folder, 'd') + "/p.htm";
  const std::string tooLong = "/" + std::string(folder + 1000, 'd') + "/p.htm";
  const std::string links = "<a href=\"x.htm\">x</a>";
  server_.Add("/empty.htm", {.body = ""});
  server_.Add(fits, {.body = links});
  server_.Add(tooLong, {.body = links});
  server_.Add("/gone.htm", {.status = 410, .body = links});
  // A label over 63 bytes fails in the resolver itself: no query leaves the machine.
  const std::string unknownHost = "http://" + std::string(70, 'h') + ".invalid/p.htm";
  // The expected failure line: the reason inside the GBK brackets, then the URL.
  auto failed = [](const std::string& reason, const std::string& url) {
    return Gbk("网页下载失败（" + reason + "）：") + url + "\n";
  };
  struct Case {
    std::string url;
    int result;
    std::string lastLine;  // after the start line; empty: none
  } cases[] = {
      {server_.Url("/empty.htm"), 0, Gbk("网页下载没有完成！\r\n") + "\n"},
      {"http://127.0.0.1:1/refused.htm", 0, failed("连接被拒绝", "http://127.0.0.1:1/refused.htm")},
      {unknownHost, 0, failed("找不到主机", unknownHost)},
      // An error answer is no page: nothing saved, none of its links queued.
      {server_.Url("/nope.htm"), 0, failed("HTTP 404", server_.Url("/nope.htm"))},
      {server_.Url("/gone.htm"), 0, failed("HTTP 410", server_.Url("/gone.htm"))},
      {server_.Url(tooLong), 1, Gbk("网页下载完成！\n")},
      {server_.Url(fits), 1, Gbk("网页下载完成！\n")},
  };
  g_depthLimit = 1;
  Want(1, 0, 0, 0, 0, 0);
  // Panes, site folder and queue file are cleared per case, so the existence checks reflect only
  // that case.
  for (const auto& c : cases) {
    window_.ClearPanes();
    RemoveFolderTree(TopFolder());
    RemoveFile(g_queuePath);
    EXPECT_EQ(RunPage(c.url), c.result) << c.url;
    auto lines = Lines(LogPane::Download);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), StartLine(c.url));
    // Only cases that logged more than the start line have a last line to compare; an empty
    // lastLine stands for none.
    EXPECT_EQ(lines.size() > 1 ? lines.back() : "", c.lastLine) << c.url;
    // The folder and the queue file exist exactly when the page succeeded, so a failure leaves
    // nothing behind.
    EXPECT_EQ(PathExists(TopFolder()), c.result == 1) << c.url;
    EXPECT_EQ(PathExists(g_queuePath), c.result == 1) << c.url;
  }
  // The two long-address pages are the only ones fetched; the empty page, the refused connection,
  // the unknown host and the 404 and 410 answers make five failures.
  EXPECT_EQ(g_pagesFetched, 2);
  EXPECT_EQ(g_filesFailed, 5) << "every failed page is counted";
}

class PageCrawlerHttpsTest : public PageCrawlerTest {
 protected:
  // The suite trusts the test server's CA file and clears the bundle after, so other suites run
  // with the default.
  static void SetUpTestSuite() { SetHttpCaBundle(TestServer::TrustedCaFile()); }
  static void TearDownTestSuite() { SetHttpCaBundle(""); }
};

TEST_F(PageCrawlerHttpsTest, AcceptsAWrongDateOrHostButNotAnUnknownIssuer) {
  struct Case {
    const char* name;
    TestServer::Tls tls;
    int result;
  } cases[] = {
      {"trusted", TestServer::Tls::Trusted, 1},
      {"expired", TestServer::Tls::Expired, 1},
      {"wrong host", TestServer::Tls::WrongHost, 1},
      {"unknown issuer", TestServer::Tls::UnknownIssuer, 0},
  };
  Want(1, 0, 0, 0, 0, 0);
  for (const auto& c : cases) {
    window_.ClearPanes();
    RemoveFolderTree(TopFolder());
    // A fresh server per case, each presenting the certificate kind named by its case.
    TestServer server(c.tls);
    server.Add("/s.htm", {.body = "<p>secure</p>"});
    const std::string url = server.Url("/s.htm");
    EXPECT_EQ(RunPage(url), c.result) << c.name;
    // A missing file reads back as "(missing)", so the failed case shows nothing was written.
    EXPECT_EQ(test::FileText(SitePath("s.htm")), c.result ? "<p>secure</p>" : "(missing)")
        << c.name;
    EXPECT_EQ(
        Lines(LogPane::Download).back(),
        c.result ? Gbk("网页下载完成！\n") : Gbk("网页下载失败（证书不受信任）：") + url + "\n")
        << c.name;
  }
}

// A page is saved whole, with the links from its end, however the network splits it; only
// past the buffer's far bound is it cut, at exactly the buffer's size, and counted as failed.
TEST_F(PageCrawlerTest, APageIsKeptWholeUpToTheBufferAndCutPastIt) {
  // kept is the number of bytes expected in the buffer and on disk; it is below bodyBytes only in
  // the last case.
  struct Case {
    size_t bodyBytes;
    size_t pieceBytes;  // 0: sent at once
    size_t kept;
  } cases[] = {
      {2565599, 0, 2565599},
      {2565599, 10007, 2565599},
      {kPageBufferSize + 20000, 0, kPageBufferSize},
  };
  Want(1, 0, 0, 0, 0, 0);
  g_depthLimit = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bodyBytes << " bytes in pieces of " << c.pieceBytes);
    // Letters only, with no zero byte, so strlen of the buffer gives the kept length.
    std::string body(c.bodyBytes, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    const std::string tail = "<a href=\"end.htm\">end</a>";
    // The link is placed to end exactly at kept, so even when the body is cut at kPageBufferSize
    // the last thing kept is a whole link that must reach the queue.
    body.replace(c.kept - tail.size(), tail.size(), tail);
    const std::string path =
        "/big" + std::to_string(c.bodyBytes) + "_" + std::to_string(c.pieceBytes) + ".htm";
    server_.Add(path, {.body = body, .pieceBytes = c.pieceBytes, .pieceGapMs = 1});
    RemoveFile(g_queuePath);
    // Reset per case so the queue and the failure count belong to this case alone.
    g_markedDepth = 0;
    g_filesFailed = 0;
    window_.ClearPanes();
    ASSERT_EQ(RunPage(server_.Url(path)), 1);
    const char* buffer = PageBuffer()->data();
    size_t length = std::strlen(buffer);
    // The buffer holds one byte past kPageBufferSize, which must be the terminating zero after a
    // cut.
    EXPECT_EQ(buffer[kPageBufferSize], '\0');
    EXPECT_EQ(length, c.kept);
    EXPECT_EQ(std::memcmp(buffer, body.data(), length), 0);
    // The file is named after the path without its leading slash and has exactly the kept length.
    EXPECT_EQ(FileSize(SitePath(path.substr(1))), static_cast<int64_t>(length));
    EXPECT_NE(ReadWholeFile(g_queuePath).value_or("").find("/end.htm"), std::string::npos);
    bool cut = c.kept < c.bodyBytes;
    EXPECT_EQ(g_filesFailed, cut ? 1 : 0);
    EXPECT_EQ(
        Lines(LogPane::Download).back(),
        cut ? Gbk("网页下载失败（网页超过 64 MB，只保存了前 64 MB）：") + server_.Url(path) + "\n"
            : Gbk("网页下载完成！\n"));
  }
}

TEST_F(PageCrawlerTest, AHangingFetchStaysStampedAndATerminateLeavesNoTrace) {
  server_.Add("/hang.htm", {.hang = true});
  server_.Add("/stall.htm", {.body = std::string(50000, 'x'), .hangAfterBodyBytes = 20000});
  for (const char* path : {"/hang.htm", "/stall.htm"}) {
    window_.ClearPanes();
    // Cleared first, so the wait below sees the stamp set by this run's thread.
    g_pageThread.busySince = 0;
    const std::string url = server_.Url(path);
    CopyField(g_task.url, kUrlSize, url.c_str());
    // PageThread runs on its own thread with its handle stored in g_pageThread, so
    // TerminateAndClear can stop it while blocked.
    ThreadHandle page = ThreadHandle::Start([] { return PageThread(&g_task); });
    g_pageThread.hThread.Set(page);
    ASSERT_TRUE(test::WaitUntil([] { return g_pageThread.busySince != 0; })) << path;
    ASSERT_TRUE(test::WaitUntil([&] { return server_.RequestCount(path) == 1; })) << path;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // blocked by now
    const int32_t stamp = g_pageThread.busySince;
    EXPECT_NE(stamp, 0) << path;
    // The stamp must not change while the fetch is blocked, neither on no answer nor on a body
    // stopped midway.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(g_pageThread.busySince, stamp) << path;

    g_pageThread.hThread.TerminateAndClear();
    ASSERT_TRUE(WaitForWorkerThreads(test::kThreadBudgetMs)) << path;
    // A terminated thread reports 0, and only the start line was logged with no folder made.
    EXPECT_EQ(page.Result(), 0) << path;
    // Clearing the stamp is the watchdog's: the record may already be a new thread's.
    EXPECT_EQ(g_pageThread.busySince, stamp) << path;
    EXPECT_EQ(Lines(LogPane::Download), std::vector<std::string>{StartLine(url)}) << path;
    EXPECT_FALSE(PathExists(TopFolder())) << path;
  }
}

}  // namespace
}  // namespace zanbo
