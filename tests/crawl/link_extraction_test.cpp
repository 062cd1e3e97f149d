/*
 * Tests what the crawl does with a fetched page's links. QueuePageLinks appends new same-site
 * anchors to the queue file under depth markers. ScanResourceLinks hands each wanted resource to a
 * callback with a running number that WritePageLocalised also writes into the saved page's local
 * names. LinkExtractionTest splits kPage into the crawl globals and loads the page buffer itself.
 * ResourceScanTest runs whole pages against a test server to check one fetch per address, queueing
 * with no kind wanted, and how many download slots run at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "crawl/LinkExtraction.h"
#include "crawl/SaveLayout.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"
#include "support/CrawlJob.h"

namespace zanbo {
namespace {

constexpr char kPage[] = "http://www.s.com/d/p.htm";

// An empty marker leaves out the \x07 part. No links gives "", which matches what Queue returns
// when there is no queue file.
std::string Queued(const std::vector<std::string>& links, const std::string& marker = "1") {
  if (links.empty()) return "";
  std::string text = marker.empty() ? "" : marker + '\x07';
  for (const auto& link : links) text += link + '\x03';
  return text;
}

class LinkExtractionTest : public test::CrawlTest {
 protected:
  // The buffers must exist before PageBuffer is used, and the split sets the globals that resolve
  // the page's relative links. The start address lets one case check that it is never queued.
  void SetUp() override {
    CrawlTest::SetUp();
    ASSERT_TRUE(AllocCrawlBuffers());
    ASSERT_EQ(SplitPageAddress(kPage, nullptr), SplitResult::Derived);
    std::strcpy(g_task.url, kPage);
    g_startUrl = "http://www.s.com/start.htm";
  }

  // The queue file after QueuePageLinks on page ("" when there is none).
  std::string Queue(const std::string& page) {
    // The terminator is copied too, so no bytes of an earlier, longer page are left past this one.
    std::memcpy(PageBuffer()->data(), page.c_str(), page.size() + 1);
    QueuePageLinks(&g_task, kPage);
    return ReadWholeFile(g_queuePath).value_or("");
  }

  // What the scan hands out, as "address#seq"; complete receives the scan's result.
  std::vector<std::string> Scan(const std::string& page, bool* complete = nullptr,
                                int refuseAfter = -1) {
    std::vector<std::string> found;
    // The callback's result tells the scan whether to go on. With refuseAfter set it returns false
    // once that many items are held, which ends the scan with done false.
    bool done = ScanResourceLinks(page.c_str(), g_task, [&](std::unique_ptr<ResourceItem> item) {
      found.push_back(std::string(item->url) + "#" + std::to_string(item->seq));
      EXPECT_EQ(item->owner, g_task.owner);
      EXPECT_EQ(item->fromStylesheet, 0);
      return refuseAfter < 0 || static_cast<int>(found.size()) < refuseAfter;
    });
    if (complete) *complete = done;
    return found;
  }

  void WantKinds(int page, int picture, int music, int flash, int movie) {
    g_task.wantPage = page;
    g_task.wantPicture = picture;
    g_task.wantMusic = music;
    g_task.wantFlash = flash;
    g_task.wantMovie = movie;
  }
};

TEST_F(LinkExtractionTest, QueuesEachNewSameSiteAnchorOnce) {
  const std::string site = "http://www.s.com/";
  // site is 17 bytes, so longest is exactly 1,998 bytes and tooLong 1,999.
  const std::string longest = site + std::string(1998 - site.size(), 'l');
  const std::string tooLong = site + std::string(1999 - site.size(), 'l');
  struct Case {
    std::string page;
    std::vector<std::string> queued;
  } cases[] = {
      {"<a href=\"a.htm\">", {"http://www.s.com/d/a.htm"}},
      {"<a href = '/b.htm'>", {"http://www.s.com/b.htm"}},
      {"<A HREF=c.htm>", {"http://www.s.com/d/c.htm"}},
      {"<a href=\"http://x.s.com/e.htm\">", {"http://x.s.com/e.htm"}},
      {"<a href=\"http://o.com/?from=s.com\">", {"http://o.com/?from=s.com"}},  // anywhere
      {"<a href=\"http://o.com/x.htm\">", {}},
      {"<a href=\"mailto:me@s.com\">", {}},
      // No other scheme is queued, whatever it names.
      {"<a href=\"chrome://net-internals/#http2\"><a href='javascript:go(\"s.com\")'>"
       "<a href=\"ftp://www.s.com/f.htm\"><a href=\"Tel:+1-s.com\">",
       {}},
      {"<a href=\"../e/./f.htm\">", {"http://www.s.com/e/f.htm"}},
      {"<a href=\"a.htm\">1</a><a href='a.htm'>2</a>", {"http://www.s.com/d/a.htm"}},
      {"<a href=\"p.htm\">", {}},                   // the page itself
      {"<a href=\"http://www.s.com/d/\">", {}},     // part of the page's address
      {"<a href=\"/start.htm\">", {}},              // the run's start address
      {"<a href=\"" + longest + "\">", {longest}},  // 1,998 bytes
      {"<a href=\"" + tooLong + "\">", {}},
      {"<a href=\"a.htm", {}},  // no end
      // The fragment is never part of the address; nothing left means the page itself.
      {"<a href=\"p.htm#top\"><a href=\"#top\"><a href=#>", {}},
      {"<a href=\"a.htm#x\">1</a><a href='a.htm'>2</a>", {"http://www.s.com/d/a.htm"}},
      {"<a href=\"\">e</a><a href=''>e</a><a href=>e</a>", {}},
  };
  // Each case starts with no file and no marked depth, so its links come under marker 1.
  // g_queueMode going from 0 to 2 shows the queueing ran.
  g_depthLimit = 1;
  for (const auto& c : cases) {
    RemoveFile(g_queuePath);
    g_markedDepth = 0;
    g_queueMode = 0;
    EXPECT_EQ(Queue(c.page), Queued(c.queued)) << c.page.substr(0, 80);
    EXPECT_EQ(g_queueMode, 2);
  }
}

// The queue file persists between calls here, so each expectation is the whole file. At depth 1
// with limit 1 nothing is added. With limit 10 the first new links open marker 2, later ones join
// it without a second marker, and a.htm, already queued, is not repeated.
TEST_F(LinkExtractionTest, DepthMarkersAndLimits) {
  g_depthLimit = 1;
  EXPECT_EQ(Queue("<a href=a.htm>"), Queued({"http://www.s.com/d/a.htm"}));
  EXPECT_EQ(g_markedDepth, 1);
  g_curDepth = 1;  // a page of the first level: the limit is reached
  EXPECT_EQ(Queue("<a href=b.htm>"), Queued({"http://www.s.com/d/a.htm"}));

  g_depthLimit = 10;  // unlimited
  EXPECT_EQ(Queue("<a href=a.htm><a href=b.htm><a href=c.htm>"),
            Queued({"http://www.s.com/d/a.htm"}) +
                Queued({"http://www.s.com/d/b.htm", "http://www.s.com/d/c.htm"}, "2"));
  EXPECT_EQ(Queue("<a href=d.htm>"),
            Queued({"http://www.s.com/d/a.htm"}) +
                Queued({"http://www.s.com/d/b.htm", "http://www.s.com/d/c.htm",
                        "http://www.s.com/d/d.htm"},
                       "2"));
  EXPECT_EQ(g_markedDepth, 2);

  // Both runs start from no file at depth 0. Neither writes anything, and g_queueMode keeps the
  // value it was given.
  for (int limit : {0, 10}) {
    RemoveFile(g_queuePath);
    g_curDepth = 0;
    g_depthLimit = limit;
    g_queueMode = limit == 0 ? 0 : 1;  // a limit of 0, or a batch run: nothing is queued
    EXPECT_EQ(Queue("<a href=e.htm>"), "") << limit;
    EXPECT_EQ(g_queueMode, limit == 0 ? 0 : 1);
  }
}

TEST_F(LinkExtractionTest, AQueueFileThatCannotBeOpenedEndsTheQueueing) {
  // The folder does not exist, so the file cannot be opened. It stays absent and g_queueMode ends
  // at 0, not the 2 a successful queueing leaves.
  g_queuePath = dir_ / "missing/urllist.txt";
  g_depthLimit = 1;
  EXPECT_EQ(Queue("<a href=a.htm><a href=b.htm>"), "");
  EXPECT_EQ(g_queueMode, 0);
}

// Numbers count per kind in page order, so in the music and movie case a.mp3 and v.avi are both 1.
// A repeated address is not handed out again but still takes a number, so b.png is 4. The query is
// dropped from z.jpeg?w=1. .jsp is not taken as a script, url= inside FlashVars or value is
// skipped, and src=url=d.swf gives d.swf.
TEST_F(LinkExtractionTest, ScanFindsTheWantedKindsInPageOrder) {
  struct Case {
    std::string page;
    int kinds[5];  // page, picture, music, flash, movie
    std::vector<std::string> found;
  } cases[] = {
      {"<script src=\"a.jsp\"></script><script src=\"b.js\"></script><link href='/s.css'>",
       {1, 0, 0, 0, 0},
       {"http://www.s.com/d/b.js#1", "http://www.s.com/s.css#2"}},
      {"<img src=\"x.JPG\"><img src=y.gif><img src=\"http://i.s.com/z.jpeg?w=1\">",
       {0, 1, 0, 0, 0},
       {"http://www.s.com/d/x.JPG#1", "http://www.s.com/d/y.gif#2", "http://i.s.com/z.jpeg#3"}},
      {"<a href=\"a.mp3\">a</a><embed src=\"v.avi\"><a href=\"b.MP3\"><embed src=\"w.rmvb\">",
       {0, 0, 1, 0, 1},
       {"http://www.s.com/d/a.mp3#1", "http://www.s.com/d/v.avi#1", "http://www.s.com/d/b.MP3#2",
        "http://www.s.com/d/w.rmvb#2"}},
      {"<embed FlashVars=\"url=a.swf\" src=\"b.swf\"><param value=\"url=c.swf\">"
       "<embed src=url=d.swf>",
       {0, 0, 0, 1, 0},
       {"http://www.s.com/d/b.swf#1", "http://www.s.com/d/d.swf#2"}},
      {"<img src=\"a.jpg\"><img src=\"/a.gif\"><img src=\"a.jpg\"><img src=\"b.png\">",
       {0, 1, 0, 0, 0},
       {"http://www.s.com/d/a.jpg#1", "http://www.s.com/a.gif#2", "http://www.s.com/d/b.png#4"}},
      {"a.jpg and <b>b.gif</b> x.jpgz", {0, 1, 0, 0, 0}, {}},  // not links
      // A fragment's extension and another scheme's address are no resources; they take
      // no number.
      {"<a href=\"itertools.html#itertools.zip\"><a href=\"ftp://www.s.com/a.zip\">"
       "<a href=\"../b.zip\">",
       {1, 0, 0, 0, 0},
       {"http://www.s.com/b.zip#1"}},
      {"<img src=\"data:x.gif\"><img src='#c.gif'><img src=\"d.gif\">",
       {0, 1, 0, 0, 0},
       {"http://www.s.com/d/d.gif#1"}},
      {"<img src=\"a.jpg\"><a href=\"b.mp3\"><link href=\"c.css\">", {0, 0, 0, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    WantKinds(c.kinds[0], c.kinds[1], c.kinds[2], c.kinds[3], c.kinds[4]);
    bool complete = false;
    EXPECT_EQ(Scan(c.page, &complete), c.found) << c.page;
    EXPECT_TRUE(complete) << c.page;
  }
}

// A 511-byte link, .jpg included, is accepted. One of 600 bytes stops the scan after a.jpg with a
// false result, and a callback refusing after one item also gives false.
TEST_F(LinkExtractionTest, ALinkOf512BytesOrARefusedDispatchStopsTheScan) {
  WantKinds(0, 1, 0, 0, 0);
  auto page = [](size_t linkBytes) {
    return "<img src=\"a.jpg\"><img src=\"" + std::string(linkBytes - 4, 'l') +
           ".jpg\"><img src=\"b.jpg\">";
  };
  bool complete = false;
  EXPECT_EQ(Scan(page(511), &complete).size(), 3u);
  EXPECT_TRUE(complete);
  EXPECT_EQ(Scan(page(600), &complete), std::vector<std::string>{"http://www.s.com/d/a.jpg#1"});
  EXPECT_FALSE(complete);
  EXPECT_EQ(Scan(page(20), &complete, 1).size(), 1u);
  EXPECT_FALSE(complete);
}

// Past 32,767 and 65,535 links the numbers go on: the scan hands out the number the saved
// page points at.
TEST_F(LinkExtractionTest, NumbersNeverWrapAndThePageAgreesWithTheScan) {
  // 65,537 pictures pass both 32,767 and 65,535. At each of those points the scan's number must
  // match the picture\n_n.jpg name the saved page writes.
  WantKinds(0, 1, 0, 0, 0);
  std::string page;
  for (int i = 1; i <= 65537; ++i) page += "<img src=\"" + std::to_string(i) + ".jpg\">";
  std::vector<std::string> found = Scan(page);
  ASSERT_EQ(found.size(), 65537u);
  std::string path = dir_ / "p.htm";
  File file(path, File::Mode::Write, false);
  ASSERT_GT(WritePageLocalised(page.data(), &file, false), 0u);
  file.Close();
  std::string saved = *ReadWholeFile(path);
  for (int n : {32767, 32768, 65536, 65537}) {
    EXPECT_EQ(found[n - 1],
              "http://www.s.com/d/" + std::to_string(n) + ".jpg#" + std::to_string(n));
    std::string local = "\"picture\\" + std::to_string(n) + "_" + std::to_string(n) + ".jpg\"";
    EXPECT_NE(saved.find(local), std::string::npos) << local;
  }
}

// The CrawlJobTest fixture supplies server_, Want, RunPage, Lines and SitePath to run a whole page
// fetch.
class ResourceScanTest : public test::CrawlJobTest {};

// Every link of the saved page names a file with the content, from one request.
TEST_F(ResourceScanTest, ALinkTwiceOnAPageIsFetchedOnce) {
  // The three a.jpg links are written as local files 1, 2 and 4, each holding A. b.gif takes 3,
  // and the server and the download log each see a.jpg once.
  server_.Add("/p.htm", {.body = "<img src=\"a.jpg\"><img src='a.jpg'><img src=\"b.gif\">"
                                 "<img src=\"/a.jpg\">"});
  server_.Add("/a.jpg", {.contentType = "image/jpeg", .body = "A"});
  server_.Add("/b.gif", {.contentType = "image/gif", .body = "B"});
  Want(1, 0, 1, 0, 0, 0);
  ASSERT_EQ(RunPage(server_.Url("/p.htm")), 1);
  EXPECT_EQ(server_.RequestCount("/a.jpg"), 1);
  std::string saved = test::FileText(SitePath("p.htm"));
  for (const char* name : {"1_a.jpg", "2_a.jpg", "4_a.jpg"}) {
    EXPECT_NE(saved.find(std::string("picture\\") + name), std::string::npos) << name;
    EXPECT_EQ(test::FileText(SitePath(std::string("picture/") + name)), "A") << name;
  }
  EXPECT_EQ(test::FileText(SitePath("picture/3_b.gif")), "B");
  auto lines = Lines(LogPane::Download);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), Gbk("正在下载：a.jpg\n")), 1);
  EXPECT_EQ(g_filesSaved, 3);
}

TEST_F(ResourceScanTest, WithNoKindWantedTheJobStillQueuesAndMakesFolders) {
  server_.Add("/p.htm",
              {.body = "<a href=\"n.htm\">n</a><img src=\"a.jpg\"><link href=\"s.css\">"});
  // With no kind wanted, the anchor is still queued and the site folder made, but neither the page
  // nor its resources are fetched or saved.
  g_depthLimit = 1;
  Want(0, 0, 0, 0, 0, 0);
  ASSERT_EQ(RunPage(server_.Url("/p.htm")), 1);
  EXPECT_EQ(server_.RequestCount("/a.jpg") + server_.RequestCount("/s.css"), 0);
  EXPECT_EQ(test::FileText(g_queuePath), Queued({server_.Url("/n.htm")}));
  EXPECT_TRUE(IsFolder(SitePath("")));
  EXPECT_FALSE(PathExists(SitePath("p.htm")));
  EXPECT_EQ(g_filesSaved, 0);
}

TEST_F(ResourceScanTest, TheThreadCountBoundsTheDownloadsRunningAtOnce) {
  constexpr int kPictures = 8;  // more than the slots
  // Each picture is delayed 100 ms so downloads overlap long enough to be sampled. Eight pictures
  // can fill even seven slots.
  std::string page;
  for (int i = 0; i < kPictures; ++i) {
    std::string name = "/p" + std::to_string(i) + ".png";
    page += "<img src=\"" + name + "\">";
    server_.Add(name, {.contentType = "image/png", .body = "P", .delayMs = 100});
  }
  server_.Add("/p.htm", {.body = page});
  Want(0, 0, 1, 0, 0, 0);
  struct Case {
    int setting, threads;  // a setting outside 1..7 means 7
  } cases[] = {{1, 1}, {3, 3}, {0, 7}, {9, 7}};
  for (const auto [setting, threads] : cases) {
    g_threadCount = static_cast<uint8_t>(setting);
    std::atomic<bool> sampling{true};
    std::atomic<int> most{0}, highestSlot{-1};
    // The sampler polls every slot every 200 microseconds, recording the most slots alive at once
    // and the highest index seen.
    std::thread sampler([&] {
      while (sampling) {
        int alive = 0;
        for (int i = 0; i < kResourceSlotCount; ++i)
          if (g_resourceSlots[i].hThread.Alive()) {
            ++alive;
            highestSlot = std::max(highestSlot.load(), i);
          }
        most = std::max(most.load(), alive);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    // Reset so the count covers this setting's run only.
    g_filesSaved = 0;
    EXPECT_EQ(RunPage(server_.Url("/p.htm")), 1);
    sampling = false;
    sampler.join();
    EXPECT_EQ(g_filesSaved, kPictures) << setting;
    // The highest slot seen must equal threads - 1, so no slot past the setting is used.
    EXPECT_EQ(highestSlot, threads - 1) << setting;
    // One at a time means strictly one after the other: a slot is only reused once free.
    if (threads == 1) {
      EXPECT_EQ(most, 1);
    } else {
      EXPECT_GT(most, 1);
    }
    EXPECT_LE(most, threads) << setting;
  }
}

}  // namespace
}  // namespace zanbo
