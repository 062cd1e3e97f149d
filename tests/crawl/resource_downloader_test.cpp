/*
 * Tests ResourceDownloadThread and DispatchToSlot, which fetch one resource of a page from a local
 * TestServer, check its size bounds and content, and save it under the site folder in a folder per
 * kind with a sequence prefix. The fixture makes /d/p.htm the task page, derives the site folder
 * and creates the kind folders before any download. Item builds a ResourceItem for a server path,
 * and Download clears the downloaded list, panes and saved count and then runs one download
 * synchronously on the test thread. Stylesheets are localised and their pictures fetched by
 * further workers, so those tests wait for all worker threads before checking files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "crawl/ResourceDownloader.h"
#include "crawl/SaveLayout.h"
#include "platform/AutoResetEvent.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/Thread.h"
#include "support/CrawlJob.h"

namespace zanbo {
namespace {

using test::FileText;
using test::Response;

constexpr int kKb = 1024;
constexpr int kMb = 1024 * 1024;

// n bytes of binary data that start like no HTML page.
std::string Binary(size_t n) {
  // Byte i is 0xFF minus (i*131) mod 256, so the body starts 0xFF, 0x7C and never with '<'.
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(0xFF - (i * 131) % 256);
  return bytes;
}

// Zero leaves a bound off; Apply copies every field into the matching global, so each case sets
// all six.
struct Bounds {
  int picMinKb = 0, picMaxKb = 0, musicMinMb = 0, musicMaxMb = 0, movieMinMb = 0, movieMaxMb = 0;
  void Apply() const {
    g_picMinKb = picMinKb;
    g_picMaxKb = picMaxKb;
    g_musicMinMb = musicMinMb;
    g_musicMaxMb = musicMaxMb;
    g_movieMinMb = movieMinMb;
    g_movieMaxMb = movieMaxMb;
  }
};

// One downloader at a time on the test thread, for resources of the page /d/p.htm.
class ResourceDownloaderTest : public test::CrawlJobTest {
 protected:
  void SetUp() override {
    CrawlJobTest::SetUp();
    const std::string page = server_.Url("/d/p.htm");
    CopyField(g_task.url, kUrlSize, page.c_str());
    // The page address must split as Derived before the site folder can be named from g_siteName.
    ASSERT_EQ(SplitPageAddress(g_task.url, nullptr), SplitResult::Derived);
    CopyField(g_siteFolder, kSiteFolderSize, SafeComponent(g_siteName).c_str());
    // Parent folders first: the save root, then the site folder, then each kind folder inside it.
    EnsureFolder(nullptr, nullptr);
    EnsureFolder(g_siteFolder, nullptr);
    for (const char* kind : {"picture", "music", "flash", "movie", "css"})
      EnsureFolder(g_siteFolder, kind);
  }

  std::unique_ptr<ResourceItem> Item(const std::string& path, int seq = 1) {
    auto item = std::make_unique<ResourceItem>();
    CopyField(item->url, kUrlSize, server_.Url(path).c_str());
    item->owner = &window_;
    // Slot 0 is used for stylesheet pictures, so items take the last slot.
    item->slot = kResourceSlotCount - 1;  // never the stylesheet pictures' slot 0
    item->seq = static_cast<int16_t>(seq);
    return item;
  }

  // Fresh lists and panes, then one download; returns its result.
  int Download(const std::string& path, int seq = 1) {
    // Resets the per-download state so each call's results are checked alone.
    window_.ClearPanes();
    g_downloadedList.Clear();
    g_filesSaved = 0;
    return ResourceDownloadThread(Item(path, seq));
  }
};

TEST_F(ResourceDownloaderTest, SizeBoundsApplyAtTheirLimits) {
  const std::map<std::string, std::string> bodies = {
      {"/s30.jpg", Binary(30 * kKb)}, {"/s50.jpg", Binary(50 * kKb)},
      {"/s51.jpg", Binary(51 * kKb)}, {"/n30.jpg", Binary(30 * kKb)},
      {"/m.mp3", Binary(kMb)},        {"/m1.mp3", Binary(kMb + 1)},
      {"/v.flv", Binary(kKb)},        {"/f.swf", Binary(kMb + 1)},
  };
  // Only /n30.jpg is sent without a Content-Length, to show that bounds are not applied when the
  // size is unknown.
  for (const auto& [path, body] : bodies)
    server_.Add(path, {.contentType = "application/octet-stream",
                       .body = body,
                       .noContentLength = path == "/n30.jpg"});
  struct Case {
    const char* name;
    std::string path;
    Bounds bounds;
    std::string savedAs;     // empty: filtered
    std::string filterLine;  // logged after the download line; empty: none
  } cases[] = {
      {"picture below the minimum", "/s30.jpg", {.picMinKb = 50}, "", "图片大小低于：50 k，被过滤"},
      {"no minimum", "/s30.jpg", {}, "picture/1_s30.jpg", ""},
      {"a bound of 1000 is off", "/s30.jpg", {.picMinKb = 1000}, "picture/1_s30.jpg", ""},
      {"a bound of 999 is on", "/s30.jpg", {.picMinKb = 999}, "", "图片大小低于：999 k，被过滤"},
      {"picture of exactly the minimum", "/s50.jpg", {.picMinKb = 50}, "picture/1_s50.jpg", ""},
      {"picture of exactly the maximum", "/s50.jpg", {.picMaxKb = 50}, "picture/1_s50.jpg", ""},
      {"picture over the maximum", "/s51.jpg", {.picMaxKb = 50}, "", "图片大小超过：50 k，被过滤"},
      {"no length, no bound", "/n30.jpg", {.picMinKb = 50}, "picture/1_n30.jpg", ""},
      {"music of exactly the maximum", "/m.mp3", {.musicMaxMb = 1}, "music/1_m.mp3", ""},
      {"music over the maximum", "/m1.mp3", {.musicMaxMb = 1}, "", ""},
      {"music bounds leave pictures alone", "/s30.jpg", {.musicMinMb = 1}, "picture/1_s30.jpg", ""},
      {"video below the minimum", "/v.flv", {.movieMinMb = 1}, "", ""},
      {"flash over the video maximum", "/f.swf", {.movieMaxMb = 1}, "", ""},
  };
  for (const auto& c : cases) {
    c.bounds.Apply();
    // A filtered resource still returns 1; only the panes and the saved count show the filter.
    EXPECT_EQ(Download(c.path), 1) << c.name;
    std::vector<std::string> lines{Gbk("正在下载：") + c.path.substr(1) + "\n"};
    if (!c.filterLine.empty()) lines.push_back(Gbk(c.filterLine) + "\n");
    EXPECT_EQ(Lines(LogPane::Download), lines) << c.name;
    if (c.savedAs.empty()) {
      EXPECT_TRUE(Lines(LogPane::Save).empty()) << c.name;
      EXPECT_EQ(g_filesSaved, 0) << c.name;
    } else {
      EXPECT_EQ(Lines(LogPane::Save),
                std::vector<std::string>{Gbk("保存到：") + SitePath(c.savedAs) + "\n"})
          << c.name;
      EXPECT_EQ(FileText(SitePath(c.savedAs)), bodies.at(c.path)) << c.name;
      EXPECT_EQ(g_filesSaved, 1) << c.name;
      // Removed so a later case for the same path is saved under the same 1_ name again.
      RemoveFile(SitePath(c.savedAs));
    }
  }
}

TEST_F(ResourceDownloaderTest, SavesTheBodyAsItCameAndRefusesHtmlAndEmptyAnswers) {
  // A zip with "<html>" after its start shows only the beginning decides whether a body is a page;
  // the literal's length is given because it contains a zero byte.
  const std::string zip = "PK\x03\x04" + Binary(300 * kKb) + std::string("\0\n<html>a.jpg\r\n", 16);
  // The explicit length of 12 keeps the leading zero bytes that a C string would cut.
  const std::string movie = std::string(
                                "\0\0\0\x14"
                                "ftypqt  ",
                                12) +
                            Binary(2000);
  const std::string picture = Binary(40 * kKb);
  struct Case {
    const char* name;
    std::string path;
    Response response;
    int result;
    std::string savedAs;  // empty: nothing saved
    std::string bytes;
  } cases[] = {
      {"zip whole and binary", "/a.zip", {.body = zip}, 1, "css/1_a.zip", zip},
      {"rar",
       "/b.rar",
       {.body = std::string("Rar!\n\0x", 7)},
       1,
       "css/1_b.rar",
       std::string("Rar!\n\0x", 7)},
      {"movie beginning with zero bytes", "/v.mov", {.body = movie}, 1, "movie/1_v.mov", movie},
      {"rmvb is a video", "/w.rmvb", {.body = movie}, 1, "movie/1_w.rmvb", movie},
      {"gzip body decoded",
       "/g.png",
       {.body = picture, .gzip = true},
       1,
       "picture/1_g.png",
       picture},
      {"redirect followed",
       "/old.gif",
       {.redirectTo = "/new.gif"},
       1,
       "picture/1_old.gif",
       "GIF89a"},
      {"query kept in the name, not localised",
       "/a.css?v=2",
       {.body = "x{background:url(bg.png)}"},
       1,
       "css/1_a.css?v=2",
       "x{background:url(bg.png)}"},
      {"error page", "/missing.jpg", {}, 0, "", ""},
      {"document type page", "/login.gif", {.body = "<!DOCTYPE html><p>log in</p>"}, 0, "", ""},
      {"upper-case html page", "/x.png", {.body = "<HTML><body></body></HTML>"}, 0, "", ""},
      {"empty answer", "/e.png", {.body = ""}, 0, "", ""},
  };
  // /new.gif is the redirect target; /missing.jpg is not registered so the server answers with an
  // error.
  server_.Add("/new.gif", {.contentType = "image/gif", .body = "GIF89a"});
  for (const auto& c : cases)
    if (c.path != "/missing.jpg") server_.Add(c.path, c.response);
  for (const auto& c : cases) {
    EXPECT_EQ(Download(c.path), c.result) << c.name;
    EXPECT_EQ(g_filesSaved, c.savedAs.empty() ? 0 : 1) << c.name;
    if (!c.savedAs.empty()) {
      EXPECT_EQ(FileText(SitePath(c.savedAs)), c.bytes) << c.name;
    }
  }
  // No refused resource was saved in either folder it could have gone to.
  for (const char* folder : {"picture", "css"})
    for (const char* name : {"1_missing.jpg", "1_login.gif", "1_x.png", "1_e.png"})
      EXPECT_FALSE(PathExists(SitePath(std::string(folder) + "/" + name))) << name;
  // No case queued stylesheet pictures, including the stylesheet with a query in its name, which
  // is saved unlocalised.
  EXPECT_TRUE(g_cssImageList.Empty());
}

TEST_F(ResourceDownloaderTest, PicturesOverHttpAskWithThePictureHeaders) {
  server_.Add("/h.jpg", {.contentType = "image/jpeg", .body = "J"});
  server_.Add("/h.mp3", {.contentType = "audio/mpeg", .body = "M"});
  ASSERT_EQ(Download("/h.jpg"), 1);
  ASSERT_EQ(Download("/h.mp3"), 1);
  // The picture request carries each picture header, with Referer equal to the picture's own URL;
  // the mp3 request sends no Referer.
  const std::string picture = server_.LastRequestHeaders("/h.jpg");
  const std::string lines[] = {
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
      "application/x-shockwave-flash, application/vnd.ms-powerpoint, application/msword, */*",
      "Referer: " + server_.Url("/h.jpg"),
      "Accept-Language: zh-cn",
      "Accept-Encoding: gzip, deflate",
      "User-Agent: Mozilla/4.0",
  };
  for (const auto& line : lines) EXPECT_NE(picture.find(line + "\r\n"), std::string::npos) << line;
  EXPECT_EQ(server_.LastRequestHeaders("/h.mp3").find("Referer:"), std::string::npos);
}

// The pictures go one at a time through slot 0 (the window) or side by side through any free
// slot (the command line): the saved files are the same.
class StylesheetPicturesTest : public ResourceDownloaderTest,
                               public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(SlotZeroOrAnySlot, StylesheetPicturesTest, testing::Bool());

TEST_P(StylesheetPicturesTest, StylesheetsAreLocalisedWholeAndTheirPicturesFetched) {
  // true sends stylesheet pictures one at a time through slot 0; false lets them take any free
  // slot.
  g_task.stylesheetPicturesInSlotZero = GetParam();
  // Longer than one slot buffer, with text after a zero byte that stays as it is.
  const std::string padding(150 * kKb, 'p');
  const std::string tail("\0b{background:url(x.gif)}\r\n", 27);
  server_.Add("/d/s1.css", {.contentType = "text/css",
                            .body = "a{background:url(a.png)}" + padding +
                                    "b{background:url(img/b.png)}" + tail});
  server_.Add("/d/s2.css", {.contentType = "text/css",
                            .body = "c{background:url(c.png)} d{background:url(a.png)}"});
  // Stylesheet pictures are resolved against the page and numbered by their list entry.
  for (const char* path : {"/d/a.png", "/d/img/b.png", "/d/c.png"})
    server_.Add(path, {.contentType = "image/png", .body = std::string("PNG") + path});

  // The waits keep the numbering fixed: a.png gets 1, img/b.png 2, c.png 3; s2.css reuses 1_a.png
  // since that URL is already listed.
  ASSERT_EQ(Download("/d/s1.css", 1), 1);
  ASSERT_TRUE(WaitForWorkerThreads(test::kThreadBudgetMs));
  ASSERT_EQ(Download("/d/s2.css", 2), 1);
  ASSERT_TRUE(WaitForWorkerThreads(test::kThreadBudgetMs));

  EXPECT_EQ(FileText(SitePath("css/1_s1.css")),
            "a{background:url(1_a.png)}" + padding + "b{background:url(2_b.png)}" + tail);
  EXPECT_EQ(FileText(SitePath("css/2_s2.css")),
            "c{background:url(3_c.png)} d{background:url(1_a.png)}");
  EXPECT_EQ(FileText(SitePath("css/1_a.png")), "PNG/d/a.png");
  EXPECT_EQ(FileText(SitePath("css/2_b.png")), "PNG/d/img/b.png");
  EXPECT_EQ(FileText(SitePath("css/3_c.png")), "PNG/d/c.png");
  // Stylesheet pictures go into css/, never picture/.
  EXPECT_FALSE(PathExists(SitePath("picture/1_a.png")));
  // Each picture URL appears once, in first-seen order, each followed by a \x03 byte.
  EXPECT_EQ(g_cssImageList.Snapshot(), server_.Url("/d/a.png") + "\x03" +
                                           server_.Url("/d/img/b.png") + "\x03" +
                                           server_.Url("/d/c.png") + "\x03");
}

// A stylesheet in another folder than the page names its pictures and the stylesheets it
// imports relative to itself; what it imports is saved beside it and localised alike.
TEST_P(StylesheetPicturesTest, AStylesheetsLinksAreItsOwnAndItsImportsAreSaved) {
  g_task.stylesheetPicturesInSlotZero = GetParam();
  server_.Add("/d/_static/main.css",
              {.contentType = "text/css",
               .body = "@import url(\"default.css\");a{background:url(../img/x.png)}"});
  server_.Add("/d/_static/default.css",
              {.contentType = "text/css", .body = "b{background:url('bg.png')}"});
  server_.Add("/d/img/x.png", {.contentType = "image/png", .body = "X"});
  server_.Add("/d/_static/bg.png", {.contentType = "image/png", .body = "BG"});
  // default.css is saved as 1_default.css beside main.css; x.png and bg.png, resolved against the
  // stylesheet's own folder, become 2_ and 3_.
  ASSERT_EQ(Download("/d/_static/main.css", 1), 1);
  ASSERT_TRUE(WaitForWorkerThreads(test::kThreadBudgetMs));
  EXPECT_EQ(FileText(SitePath("css/1_main.css")),
            "@import url(\"1_default.css\");a{background:url(2_x.png)}");
  EXPECT_EQ(FileText(SitePath("css/1_default.css")), "b{background:url('3_bg.png')}");
  EXPECT_EQ(FileText(SitePath("css/2_x.png")), "X");
  EXPECT_EQ(FileText(SitePath("css/3_bg.png")), "BG");
  // Resolving against the page or the wrong folder would have requested these.
  for (const char* wrong : {"/d/_static/img/x.png", "/d/bg.png", "/d/default.css"})
    EXPECT_EQ(server_.RequestCount(wrong), 0) << wrong;

  // A script's pictures are looked for beside it too.
  server_.Add("/d/_static/tools.js",
              {.contentType = "text/javascript", .body = "if (src == \"minus.png\") x();"});
  server_.Add("/d/_static/minus.png", {.contentType = "image/png", .body = "M"});
  // The script's picture continues the numbering at 4 and is resolved against the script's folder,
  // not the page's.
  ASSERT_EQ(Download("/d/_static/tools.js", 2), 1);
  ASSERT_TRUE(WaitForWorkerThreads(test::kThreadBudgetMs));
  EXPECT_EQ(FileText(SitePath("css/4_minus.png")), "M");
  EXPECT_EQ(server_.RequestCount("/d/minus.png"), 0);
}

// Each failed download is counted, with its reason in its log line; nothing is saved.
TEST_F(ResourceDownloaderTest, FailedDownloadsAreCountedWithTheirReason) {
  server_.Add("/gone.png", {.status = 404, .contentType = "image/png", .body = "PNG"});
  server_.Add("/err.zip", {.status = 500, .body = "PK"});
  // A label over 63 bytes fails in the resolver itself: no query leaves the machine.
  const std::string unknownHost = "http://" + std::string(70, 'h') + ".invalid/a.jpg";
  struct Case {
    std::string url;
    std::string reason;
  } cases[] = {
      {server_.Url("/gone.png"), "HTTP 404"},
      {server_.Url("/err.zip"), "HTTP 500"},
      {"http://127.0.0.1:1/a.jpg", "连接被拒绝"},
      {unknownHost, "找不到主机"},
  };
  // Reset so the final count is exactly the four failures below.
  g_filesFailed = 0;
  for (const auto& c : cases) {
    window_.ClearPanes();
    g_downloadedList.Clear();
    auto item = Item("/");
    // The item's URL is overwritten so cases can point at other hosts than the test server.
    CopyField(item->url, kUrlSize, c.url.c_str());
    EXPECT_EQ(ResourceDownloadThread(std::move(item)), 0) << c.url;
    EXPECT_EQ(Lines(LogPane::Download).back(),
              Gbk("文件下载失败（" + c.reason + "）：") + c.url + "\n");
  }
  EXPECT_EQ(g_filesFailed, 4);
  EXPECT_EQ(g_filesSaved, 0);
  for (const char* name : {"picture/1_gone.png", "css/1_err.zip", "picture/1_a.jpg"})
    EXPECT_FALSE(PathExists(SitePath(name))) << name;
}

TEST_F(ResourceDownloaderTest, AHangingDownloadStaysStampedAndATerminateLeavesNoTrace) {
  server_.Add("/hang.jpg", {.hang = true});
  server_.Add("/stall.zip", {.body = Binary(5000), .hangAfterBodyBytes = 1000});
  for (const std::string path : {"/hang.jpg", "/stall.zip"}) {
    window_.ClearPanes();
    // Cleared so the stamp seen later is the dispatched download's own.
    g_resourceSlots[0].busySince = 0;
    ASSERT_TRUE(DispatchToSlot(Item(path), false)) << path;
    // The handle is taken now because TerminateAndClear empties the slot's copy.
    ThreadHandle download = g_resourceSlots[0].hThread.Get();
    ASSERT_TRUE(test::WaitUntil([&] { return server_.RequestCount(path) == 1; })) << path;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // blocked by now
    const int32_t stamp = g_resourceSlots[0].busySince;
    EXPECT_NE(stamp, 0) << path;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(g_resourceSlots[0].busySince, stamp) << path;

    g_resourceSlots[0].hThread.TerminateAndClear();
    ASSERT_TRUE(WaitForWorkerThreads(test::kThreadBudgetMs)) << path;
    EXPECT_EQ(download.Result(), 0) << path;
    // No crawl thread is left busy once the terminated download is gone.
    EXPECT_EQ(CrawlThreadsBusy(), 0);
    // Clearing the stamp is the watchdog's: the slot may already run another download.
    EXPECT_EQ(g_resourceSlots[0].busySince, stamp) << path;
    EXPECT_EQ(Lines(LogPane::Download),
              std::vector<std::string>{Gbk("正在下载：") + path.substr(1) + "\n"});
    EXPECT_TRUE(Lines(LogPane::Save).empty()) << path;
    EXPECT_EQ(g_filesSaved, 0) << path;
  }
  // The hanging download left no partly written picture.
  EXPECT_FALSE(PathExists(SitePath("picture/1_hang.jpg")));
}

TEST_F(ResourceDownloaderTest, ATerminatedDispatcherClaimsNoSlot) {
  server_.Add("/late.jpg", {.contentType = "image/jpeg", .body = "J"});
  // A known URL in slot 0 shows whether the dispatcher wrote anything into the slot.
  CopyField(g_resourceSlots[0].url, kUrlSize, "before");
  AutoResetEvent go;
  ThreadHandle dispatcher = ThreadHandle::Start(
      [&] { return go.Wait(5000) && DispatchToSlot(Item("/late.jpg"), false); });
  // Terminated before go is set, so the dispatcher never reaches DispatchToSlot: its result is 0,
  // the slot stays empty and no request is made.
  dispatcher.Terminate();
  go.Set();
  ASSERT_TRUE(WaitForWorkerThreads(test::kThreadBudgetMs));
  EXPECT_EQ(dispatcher.Result(), 0);
  EXPECT_TRUE(g_resourceSlots[0].hThread.Empty());
  EXPECT_STREQ(g_resourceSlots[0].url, "before");
  EXPECT_EQ(server_.RequestCount("/late.jpg"), 0);
}

}  // namespace
}  // namespace zanbo
