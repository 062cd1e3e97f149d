// Pages made of the fragments the scanners react to, in random order and with random bytes
// between them: every scanner must stay inside the page and its fields, whatever it finds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "crawl/LinkExtraction.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextExtractor.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"
#include "support/FakeWindow.h"

namespace zanbo {
namespace {

std::string HostilePage(std::mt19937& random, size_t size) {
  static const char* const kFragments[] = {
      "src=",
      "href =",
      "<a href=",
      "<a href = ",
      "\"",
      "'",
      "(",
      ")",
      " ",
      ">",
      "<",
      "=",
      ".jpg",
      ".JPEG.php",
      ".css",
      ".js",
      ".jsp",
      ".rmvb",
      ".rm",
      ".swf",
      ".mp3",
      "url=",
      "FlashVars=\"url=",
      "value=\"url=",
      "http://",
      "https://",
      "/",
      "\\",
      "..",
      "?",
      "&",
      "&nbsp;",
      "<script",
      "</script>",
      "<style",
      "</style>",
      "<br>",
      "</tr>",
      "<p>",
      "\n",
      "\r",
      "mailto:",
      "\x03",
      "\x07",
      "\xB0\xA1",
      "\x81\x5C",
      "\xFF",
      "s.com/",
      "2\x07",
  };
  std::uniform_int_distribution<size_t> pick(0, std::size(kFragments) - 1);
  std::uniform_int_distribution<int> byte(1, 255);
  std::string page;
  while (page.size() < size) {
    if (random() % 4 == 0)
      page += static_cast<char>(byte(random));
    else
      page += kFragments[pick(random)];
  }
  if (random() % 3 == 0) page.append(600, 'a').append(".gif");  // an over-long link
  return page;
}

class HostilePageTest : public test::CrawlTest {
 protected:
  void SetUp() override {
    CrawlTest::SetUp();
    ASSERT_TRUE(AllocCrawlBuffers());
    g_task.owner = &window_;
    std::strcpy(g_task.url, "http://w.s.com/d/p.htm");
    g_task.wantPage = g_task.wantText = g_task.wantPicture = 1;
    g_task.wantMusic = g_task.wantFlash = g_task.wantMovie = 1;
    ASSERT_EQ(SplitPageAddress(g_task.url, nullptr), SplitResult::Derived);
    g_depthLimit = 10;
  }
  test::FakeWindow window_;
};

TEST_F(HostilePageTest, ScannersStayInsideThePage) {
  std::mt19937 random(20261212);
  File sink("/dev/null", File::Mode::Write, true);
  for (int round = 0; round < 150; ++round) {
    std::string page = HostilePage(random, 1 + random() % 8000);
    char* buffer = PageBuffer()->data();
    std::memcpy(buffer, page.c_str(), page.size() + 1);

    int dispatched = 0;
    ScanResourceLinks(buffer, g_task, [&](std::unique_ptr<ResourceItem> item) {
      EXPECT_LT(std::strlen(item->url), kUrlSize);
      ++dispatched;
      return true;
    });
    QueuePageLinks(&g_task, g_task.url);
    g_queueMode = 0;
    WritePageText(buffer, &sink, "UTF-8");
    std::string copy = page;
    WritePageLocalised(copy.data(), &sink, round % 2 == 0);
    WritePageLocalised(buffer, &sink, false);
    EXPECT_LT(g_cssImageList.Snapshot().size(), kCssImageListSize);
  }
  // Entries hold no control bytes: none can split an entry or forge a depth marker.
  std::string queue = ReadWholeFile(g_queuePath).value_or("");
  for (char c : queue)
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == ETX || c == kDepthMarkEnd);
  EXPECT_GT(queue.size(), 1000u) << "the pages named the site";
  EXPECT_EQ(queue.rfind(kDepthMarkEnd), queue.find(kDepthMarkEnd)) << "one depth marker";
}

// An extension match every six bytes with nothing that ends an address: no links, and each
// scanner reads the page once (a walk back from every match would take minutes here).
TEST_F(HostilePageTest, AnExtensionEverySixBytesIsReadInOnePass) {
  constexpr size_t kLongPage = 1013760;
  std::string page;
  while (page.size() < kLongPage) page += "a.jpg-";
  page.resize(kLongPage);
  char* buffer = PageBuffer()->data();
  std::memcpy(buffer, page.c_str(), page.size() + 1);
  int dispatched = 0;
  EXPECT_TRUE(ScanResourceLinks(buffer, g_task, [&](std::unique_ptr<ResourceItem>) {
    ++dispatched;
    return true;
  }));
  EXPECT_EQ(dispatched, 0);
  for (bool stylesheet : {false, true}) {
    std::string path = dir_ / "out.htm";
    File out(path, File::Mode::Write, false);
    std::string copy = page;
    EXPECT_EQ(WritePageLocalised(copy.data(), &out, stylesheet), page.size());
    out.Close();
    EXPECT_EQ(ReadWholeFile(path), page);
  }
}

}  // namespace
}  // namespace zanbo
