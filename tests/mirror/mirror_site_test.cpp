// A mirror run of a small loopback site, through the job logic as the window runs it: where
// each file goes, how each link is rewritten, what the offline check counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "crawl/CrawlState.h"
#include "jobs/JobController.h"
#include "mirror/MirrorPath.h"
#include "mirror/OfflineCheck.h"
#include "persist/SettingsRecord.h"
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

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The port joins the host with '_'. Pages without an .htm or .html ending get ".html" added, and a
// query's '?' becomes '@', with the extension repeated for resources. Escapes are decoded, with
// multibyte text kept in GBK. Decoded dot segments become "__", and slashes, backslashes, NUL and
// newline inside a name become '_', so no path leaves the host folder. Empty segments collapse,
// and non-http addresses map to "".
TEST(MirrorPath, MapsEveryAddressInsideItsHostFolder) {
  const std::string longName(300, 'n');
  struct {
    std::string address;
    bool html;
    std::string path;
  } cases[] = {
      {"http://h/", true, "h/index.html"},
      {"http://h:8080/a/b", true, "h_8080/a/b.html"},
      {"http://h/a/B.HTM", true, "h/a/B.HTM"},
      {"http://h/a/b.png", false, "h/a/b.png"},
      {"http://h/list?page=2", true, "h/list@page=2.html"},
      {"http://h/_static/s.css?2022.1", false, "h/_static/s.css@2022.1.css"},
      {"http://h/p.php?id=3", true, "h/p.php@id=3.html"},
      {"http://h/s%20p%E4%B8%AD.css", false, "h/s p" + Gbk("中") + ".css"},
      {"http://h/%2e%2e/%2E%2E/x", false, "h/__/__/x"},
      {"http://h/..%2F..%2Fevil.png", false, "h/.._.._evil.png"},
      {"http://h/a%5Cb%00c%0A", false, "h/a_b_c_"},
      {"http://h/a//b", false, "h/a/b"},
      {"ftp://h/x", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mirror::MirrorPathOf(c.address, c.html), c.path) << c.address;

  // A 300-character name is shortened to at most 255 characters after "h/", keeps its extension
  // and stays distinct from its neighbour.
  std::string a = mirror::MirrorPathOf("http://h/" + longName + "a.png", false);
  std::string b = mirror::MirrorPathOf("http://h/" + longName + "b.png", false);
  EXPECT_NE(a, b) << "shortened names stay apart";
  EXPECT_LE(a.size(), 2 + 255u);
  EXPECT_TRUE(a.ends_with(".png")) << a;
}

// Only entries flagged true count as pages. The local links are the three in p.html (the %20 is
// decoded and the #x dropped to find the file) plus the one in s.css; the http, #top and mailto
// links are not counted. Two of the four are missing, and they are listed in document order, the
// page before the stylesheet.
TEST(OfflineCheck, CountsLocalLinksAndNamesTheBrokenOnes) {
  test::TempDir dir;
  const std::string folder = dir / "h";
  fs::create_directories(NativePath(folder + "/img"));
  WriteWholeFile(folder + "/img/a b.png", "png");
  WriteWholeFile(folder + "/s.css", "x{background:url(img/gone.png)}");
  WriteWholeFile(folder + "/p.html",
                 "<img src=\"img/a%20b.png\"><a href=\"p.html#x\"><a href=\"http://h/live\">"
                 "<a href=\"#top\"><a href=\"mailto:x\"><img src=\"missing.png?v=1\">");
  std::vector<mirror::BrokenLink> broken;
  mirror::OfflineFigures figures =
      mirror::CheckOffline({{folder + "/p.html", true}, {folder + "/s.css", false}}, &broken);
  EXPECT_EQ(figures.pages, 1);
  EXPECT_EQ(figures.links, 4);
  EXPECT_EQ(figures.broken, 2);
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[0].link, "missing.png?v=1");
  EXPECT_EQ(broken[1].document, folder + "/s.css");
  EXPECT_EQ(GbkToUtf8(mirror::OfflineCheckLine(figures)), "离线检查：1个网页，4个链接，2个指向缺失的文件");
}

class MirrorSiteTest : public test::CrawlTest {
 protected:
  void SetUp() override {
    CrawlTest::SetUp();
    port_ = server_.Url("/").substr(std::string("http://127.0.0.1:").size());
    port_.pop_back();
    // The same server under a second host name, so its picture is saved into a sibling host
    // folder.
    const std::string other = "http://localhost:" + port_;
    server_.Add("/", {.body = "<!DOCTYPE html><html><head>\n"
                              "<link rel=\"stylesheet\" href=\"css/main.css\">\n"
                              "<link rel=\"stylesheet\" href=\"moved.css\">\n"
                              "<LINK REL=next HREF=\"docs/a.html\">\n"
                              "</head><body>\n"
                              "<a class=\"reference internal\" href=\"docs/a.html#top\">A</a>\n"
                              "<a href=\"list?page=2\">Q</a> <a href=docs/>D</a>\n"
                              "<a href=\"index.html\">again</a>\n"
                              "<img srcset=\"img/small.png 1x, img/big.png 2x\" src=\"img/small.png\">\n"
                              "<img src=\"" + other + "/pic.png\">\n"
                              "<img src=\"/..%2F..%2Fevil.png\">\n"
                              "</body></html>"});
    // Both "/" and "/index.html" map to index.html, but their bodies differ.
    server_.Add("/index.html", {.body = "<p>the same page under its second address</p>"});
    server_.Add("/docs/a.html", {.body = "<a href=\"../\">home</a><a href=\"deep/c.html\">beyond</a>"
                                         "<img src='../img/small.png'>"});
    // The base points to a subfolder that is never served as a page, so this page's links resolve
    // against the base, not the page.
    server_.Add("/docs/", {.body = "<base href=\"/docs/sub/\"><a href=\"page.html\">x</a>"
                                   "<img src=\"p.png\">"});
    server_.Add("/list?page=2", {.body = "<a href=\"/\">top</a>"});
    // Imports chain through two stylesheets in different folders, so each url() resolves against
    // the sheet that contains it.
    server_.Add("/css/main.css", {.contentType = "text/css",
                                  .body = "@import \"print.css\";\nbody{background:url(../img/bg.png)}"});
    server_.Add("/css/print.css", {.contentType = "text/css", .body = "@import url(\"fonts/f.css\");"});
    server_.Add("/css/fonts/f.css",
                {.contentType = "text/css", .body = "a{background:url('../../img/deep.png')}"});
    // A stylesheet's links are relative to where it was found in the end.
    server_.Add("/moved.css", {.redirectTo = "/css/other/x.css"});
    server_.Add("/css/other/x.css", {.contentType = "text/css", .body = "b{background:url(y.png)}"});
    for (const char* picture : {"/css/other/y.png", "/img/small.png", "/img/big.png", "/img/bg.png", "/img/deep.png",
                                "/pic.png", "/docs/sub/p.png", "/..%2F..%2Fevil.png"})
      server_.Add(picture, {.contentType = "image/png", .body = std::string("PNG ") + picture});
  }

  // Drives the job as the window does: it stores the mirror-layout settings, fills in the address,
  // depth and kind boxes, and presses start. It then polls g_jobRunning every 20 ms for up to 60 s
  // before shutting the controller down.
  void RunMirror(int depth, const std::string& start = "/", uint8_t threads = 7, bool text = false) {
    SettingsRecord settings;
    settings.classifyByType = kMirrorLayout;
    settings.threadCount = threads;
    ASSERT_TRUE(test::UseDataFolder(dir_.path(), dir_ / "save", settings));
    g_windowState = WindowState{};
    JobController controller(window_, JobTimings::EventDriven(0));
    window_.SetAddressText(server_.Url(start));
    window_.SetDepthIndex(depth);
    // The second box turns on saving page texts; EachTextIsNamedAfterItsPage passes text=true and
    // expects the text folder.
    const int kinds[6] = {1, text ? 1 : 0, 1, 1, 1, 1};
    window_.SetKindBoxes(kinds);
    controller.StartOrStop();
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         g_jobRunning && std::chrono::steady_clock::now() < deadline;)
      std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(g_jobRunning) << "the run did not end";
    controller.Shutdown(20000);
  }

  std::string Saved(const std::string& relative) const {
    return test::FileText(dir_ / "save" + "/" + Host() + "/" + relative);
  }
  // The host folder name follows MirrorPathOf's rule, host and port joined by '_'.
  std::string Host() const { return "127.0.0.1_" + port_; }

  test::TestServer server_;
  test::FakeWindow window_;
  std::string port_;
};

// Depth 1 fetches the start page and the pages it links, but nothing further. Saved targets are
// rewritten as relative paths and unsaved pages as absolute live addresses. Each attribute keeps
// its quoting and letter case.
TEST_F(MirrorSiteTest, SavesABrowsableTreeWithLinksLocalWhereSavedAndLiveWhereNot) {
  RunMirror(1);
  const std::string live = server_.Url("/");

  const std::string index = Saved("index.html");
  for (const std::string& expected : std::vector<std::string>{"href=\"css/main.css\"", "HREF=\"docs/a.html\"", "href=\"docs/a.html#top\"",
        "href=\"list@page=2.html\"", "href=docs/index.html>",
        "srcset=\"img/small.png 1x, img/big.png 2x\" src=\"img/small.png\"",
        "src=\"../localhost_" + port_ + "/pic.png\"", "src=\".._.._evil.png\""})
    EXPECT_NE(index.find(expected), std::string::npos) << expected << "\n" << index;
  // The same page under its second address gets a name of its own: nothing is overwritten.
  size_t again = index.find("href=\"index~");
  ASSERT_NE(again, std::string::npos) << index;
  // 6 is the length of href=" and the name runs to the next quote.
  std::string secondName = index.substr(again + 6, index.find('"', again + 6) - again - 6);
  EXPECT_EQ(Saved(secondName), "<p>the same page under its second address</p>");

  // "../" now points at the saved index.html. deep/c.html lies beyond the depth, so it stays a
  // live address.
  EXPECT_EQ(Saved("docs/a.html"), "<a href=\"../index.html\">home</a><a href=\"" + live +
                                      "docs/deep/c.html\">beyond</a><img src='../img/small.png'>");
  // The base is rewritten to the page's own file name, so the relative links still resolve. The
  // picture is relative to the page's file as sub/p.png, and the unfetched page keeps its live
  // address, resolved through the base.
  EXPECT_EQ(Saved("docs/index.html"), "<base href=\"index.html\"><a href=\"" + live +
                                          "docs/sub/page.html\">x</a><img src=\"sub/p.png\">");
  EXPECT_EQ(Saved("list@page=2.html"), "<a href=\"index.html\">top</a>");
  EXPECT_EQ(Saved("css/main.css"), "@import \"print.css\";\nbody{background:url(../img/bg.png)}");
  EXPECT_EQ(Saved("css/fonts/f.css"), "a{background:url('../../img/deep.png')}");
  // The sheet is saved under the address that was asked for, but y.png resolves against the
  // redirect target, css/other/.
  EXPECT_EQ(Saved("moved.css"), "b{background:url(css/other/y.png)}");
  for (const char* picture : {"css/other/y.png", "img/small.png", "img/big.png", "img/bg.png", "img/deep.png",
                              "docs/sub/p.png"})
    EXPECT_EQ(Saved(picture), std::string("PNG /") + picture);
  EXPECT_EQ(test::FileText(dir_ / "save" + "/localhost_" + port_ + "/pic.png"), "PNG /pic.png");
  EXPECT_EQ(Saved(".._.._evil.png"), "PNG /..%2F..%2Fevil.png");
  // The encoded traversal stays inside the host folder; nothing is written beside the save folder.
  EXPECT_FALSE(fs::exists(NativePath(dir_ / "evil.png")));

  // Pages and files linked several times, such as docs/a.html from three links and small.png from
  // three places, are each requested once.
  for (const char* target : {"/", "/docs/a.html", "/img/small.png", "/css/print.css"})
    EXPECT_EQ(server_.RequestCount(target), 1) << target;
  EXPECT_EQ(server_.RequestCount("/docs/deep/c.html"), 0);

  // Five pages: index, its "~" twin, docs/a, docs/index and the list page. The line goes to the
  // log in GBK and starts the saved report in UTF-8.
  const std::string line = Gbk("离线检查：5个网页，");
  bool logged = false;
  for (const std::string& text : window_.PaneLines(LogPane::Download))
    if (text.starts_with(line)) {
      logged = true;
      EXPECT_NE(text.find(Gbk("，0个指向缺失的文件")), std::string::npos) << GbkToUtf8(text);
    }
  EXPECT_TRUE(logged);
  EXPECT_TRUE(Saved(Gbk("离线检查.txt")).starts_with(GbkToUtf8(line)));
}

// Each thread count uses its own folder, so request counts on the shared server do not mix across
// loop turns. The 20 ms delay keeps pages in flight together.
TEST_F(MirrorSiteTest, PagesFetchedAtOnceInTheSlotsAreEachFetchedOnce) {
  // Every page links every other: a page reached from several pages at once is still
  // fetched once, whatever the number of slots.
  constexpr int kPages = 12;
  for (uint8_t threads : {1, 3, 7}) {
    SCOPED_TRACE(threads);
    const std::string folder = "/mesh" + std::to_string(threads) + "/";
    std::string links;
    for (int i = 0; i < kPages; ++i) links += "<a href=\"" + std::to_string(i) + ".html\">x</a>";
    for (int i = 0; i < kPages; ++i)
      server_.Add(folder + std::to_string(i) + ".html", {.body = links, .delayMs = 20});
    RunMirror(2, folder + "0.html", threads);
    for (int i = 0; i < kPages; ++i) {
      const std::string name = std::to_string(i) + ".html";
      EXPECT_EQ(server_.RequestCount(folder + name), 1) << name;
      // Each saved page still begins with <a href="0.html">, so the first link comes out unchanged
      // as a relative path to the saved file.
      EXPECT_EQ(Saved(folder.substr(1) + name).find("href=\"0.html\""), 3u) << name;
    }
  }
}

// Pages saved at once in the slots would race for "index.txt", "index_1.txt"...: each text
// is named after its page instead, the same in every run.
TEST_F(MirrorSiteTest, EachTextIsNamedAfterItsPage) {
  RunMirror(1, "/", 7, true);
  const std::string texts = dir_ / "save" + "/" + Gbk("网页文本") + "/" + Host() + "/";
  for (const char* page : {"index.html", "docs/a.html", "docs/index.html", "list@page=2.html"})
    EXPECT_TRUE(fs::exists(NativePath(texts + page + ".txt"))) << page;
  // The text of the list page, " top ", saved beside its page's mirror path.
  EXPECT_EQ(test::FileText(texts + "list@page=2.html.txt"), " top ");
  EXPECT_FALSE(fs::exists(NativePath(texts + "index_1.txt")));
}

// A save folder that takes no more files fails the file with its reason and halts the run,
// as in the other layouts; nothing cut is left under a name.
TEST_F(MirrorSiteTest, ASaveFolderThatTakesNoMoreFilesHaltsTheRunWithItsReason) {
  server_.Add("/heavy.html", {.body = "<img src=\"img/heavy.png\"><a href=\"docs/a.html\">a</a>"});
  server_.Add("/img/heavy.png", {.contentType = "image/png", .body = std::string(20000, 'p')});
  {
    // The limit is scoped to the run and lifted before the saved tree is walked below.
    test::FileSizeLimit full(8192);
    RunMirror(1, "/heavy.html");
  }
  auto lines = window_.PaneLines(LogPane::Download);
  auto count = [&](const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(Gbk(prefix)); });
  };
  // The failing file is logged once with its reason, and the run halts once.
  EXPECT_EQ(count("文件保存失败（无法写入：超出文件大小限制）："), 1);
  EXPECT_EQ(count("保存目录无法写入，下载已停止。"), 1);
  // Neither the cut image nor any leftover .part file remains anywhere under the save folder.
  for (const auto& entry : fs::recursive_directory_iterator(NativePath(dir_ / "save"))) {
    std::string name = entry.path().filename().string();
    EXPECT_FALSE(name == "heavy.png" || name.ends_with(".part")) << name;
  }
}

}  // namespace
}  // namespace zanbo
