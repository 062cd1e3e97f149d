/*
 * Runs the text extractor in the test's own thread against a fake window. Each test copies a page
 * into the shared page buffer, signals g_evTextGo, calls TextExtractThread on g_task, and reads
 * back the file named in the last Save pane line. The cases cover markup-to-text conversion,
 * charset handling with UTF-8 output, what is kept when a page ends mid-element, and how the save
 * count and log lines change. They also cover how a file name is made from an address, and how
 * AppendLog writes each line to a pane and a record file, whole and in order, even with callers on
 * several threads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "crawl/CrawlState.h"
#include "crawl/Log.h"
#include "crawl/SaveLayout.h"
#include "crawl/TextExtractor.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"
#include "support/FakeWindow.h"

namespace zanbo {
namespace {

class TextExtractorTest : public test::CrawlTest {
 protected:
  // Creates the data root, the site folder and its text folder in that order, parent before child.
  void SetUp() override {
    CrawlTest::SetUp();
    ASSERT_TRUE(AllocCrawlBuffers());
    std::strcpy(g_siteFolder, "s.com");
    EnsureFolder(nullptr, nullptr);
    EnsureFolder(g_siteFolder, nullptr);
    EnsureFolder(g_siteFolder, "text");
    // The tests read the Save and Download panes from window_, which is the task's owner.
    g_task.owner = &window_;
    // The last path segment of this address gives the saved name news.txt.
    std::strcpy(g_task.url, "http://w.s.com/d/news.php?id=1");
  }

  // Runs the extractor on page; returns the saved text, or "(none)" when it reported failure.
  std::string Extract(const std::string& page) {
    // Copies size + 1 bytes so the page's terminating NUL goes into the buffer with it.
    std::memcpy(PageBuffer()->data(), page.c_str(), page.size() + 1);
    g_evTextGo.Set();
    if (TextExtractThread(&g_task) != 1) return "(none)";
    return *ReadWholeFile(TextDir() + "/" + LastSaved());
  }

  std::string TextDir() const { return dir_.path() + "/" + Gbk("Zanbo网站保存") + "/s.com/text"; }
  std::string LastSaved() {
    std::string line = window_.PaneLines(LogPane::Save).back();
    // For ".../text/news_1.txt\n" the substring starts after the last '/' and its length leaves
    // out the trailing newline, which gives news_1.txt.
    return line.substr(line.rfind('/') + 1, line.size() - line.rfind('/') - 2);
  }

  test::FakeWindow window_;
};

TEST_F(TextExtractorTest, Conversion) {
  // The last row shows a bare line feed dropped and a carriage return kept.
  struct Case {
    std::string page, text;
  } cases[] = {
      {"a&nbsp;&nbsp;b", "a  b"},         {"a   b", "a b"},
      {"x<br>y<p>z</TR>w", "x\ny\nz\nw"}, {"a<BR>  \n\r b", "a\nb"},
      {"<b>bold</b>&amp;c", " bold c"},   {"<script>var x;</script>t<STYLE>p{}</style>u", "tu"},
      {"l1\nl2\r\nl3", "l1l2\rl3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extract(c.page), c.text) << c.page;
    // Emptying the text folder lets every case save under the plain name instead of a numbered
    // one.
    RemoveFolderTree(TextDir());
    EnsureFolder(g_siteFolder, "text");
  }
}

// Texts are UTF-8 whatever the page's charset, taken from its answer, its byte-order mark,
// its <meta>, or its bytes; a character split across two blocks stays whole.
TEST_F(TextExtractorTest, TextIsUtf8FromThePagesCharset) {
  const std::string gbk = Gbk("中文");
  // In the two 5119-'x' rows the character's first byte is byte 5120, the last byte of a block,
  // and the rest of the character opens the next block.
  struct Case {
    std::string contentType, page, text;
  } cases[] = {
      {"", gbk, "中文"},
      {"", "中文", "中文"},
      {"text/html; charset=GBK", gbk, "中文"},
      {"text/html; Charset=\"utf-8\"", "中文", "中文"},
      {"", "<meta charset='gb2312'>" + gbk, " 中文"},
      {"", "<META http-equiv=\"Content-Type\" content=\"text/html; charset=GB2312\">" + gbk,
       " 中文"},
      {"", "\xEF\xBB\xBF<meta charset=gbk>中文", " 中文"},
      {"text/html; charset=big5", "\xA4\xA4\xA4\xE5", "中文"},
      {"text/html; charset=utf-8",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},  // never a broken byte
      {"", std::string(5119, 'x') + gbk, std::string(5119, 'x') + "中文"},
      {"", std::string(5119, 'x') + "中文", std::string(5119, 'x') + "中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType + " " + GbkToUtf8(c.page.substr(0, 80)));
    // A global the extractor reads for the answer's charset; the rows with an empty value rely on
    // the mark, the meta tag or the bytes.
    g_pageContentType = c.contentType;
    EXPECT_EQ(Extract(c.page), c.text);
    RemoveFolderTree(TextDir());
    EnsureFolder(g_siteFolder, "text");
  }
  // Cleared so later tests see no answer charset.
  g_pageContentType.clear();
}

TEST_F(TextExtractorTest, UnterminatedElementsKeepOnlyWholeBlocks) {
  EXPECT_EQ(Extract("a<script>never closed"), "(none)");
  // The failed run still left news.txt, and it is empty, because the "a" before the open script is
  // in no whole block.
  std::string path = TextDir() + "/news.txt";
  EXPECT_EQ(*ReadWholeFile(path), "");
  EXPECT_EQ(Extract(std::string(6000, 'x') + "<b"), "(none)");
  // news.txt is taken, so this run saved news_1.txt; of the 6002 bytes, only the first whole
  // 5120-byte block was written.
  EXPECT_EQ(ReadWholeFile(TextDir() + "/news_1.txt")->size(), 5120u);
  EXPECT_EQ(Extract("&amp"), "(none)");
  // Runs that return failure add nothing to the save count.
  EXPECT_EQ(g_filesSaved, 0);
}

TEST_F(TextExtractorTest, SavesCountsAndLogs) {
  EXPECT_EQ(Extract("hello"), "hello");
  EXPECT_EQ(Extract(std::string(5120, 'y')), std::string(5120, 'y'));  // ends on a block
  EXPECT_EQ(g_filesSaved, 2);
  auto download = window_.PaneLines(LogPane::Download);
  // Each extraction logs two Download lines: a start line and a finish line.
  ASSERT_EQ(download.size(), 4u);
  EXPECT_EQ(download[0], Gbk("正在保存：http://w.s.com/d/news.php?id=1的文本\n"));
  EXPECT_EQ(download[1], Gbk("网页文本下载完成\n"));
  // The second save gets the name news_1.txt because news.txt is still there.
  EXPECT_EQ(window_.PaneLines(LogPane::Save)[1], Gbk("保存到：") + TextDir() + "/news_1.txt\n");
}

TEST_F(TextExtractorTest, NothingToDoWithoutASignalOrAPage) {
  // An empty page returns 0, even with the signal set.
  PageBuffer()->data()[0] = '\0';
  g_evTextGo.Set();
  EXPECT_EQ(TextExtractThread(&g_task), 0);
  // A null task also returns 0, and neither call logs a download line.
  EXPECT_EQ(TextExtractThread(nullptr), 0);
  EXPECT_TRUE(window_.PaneLines(LogPane::Download).empty());
}

TEST(TextFileName, Table) {
  struct Case {
    const char* address;
    std::string name;
  } cases[] = {
      {"http://h/d/news.php?id=1", "news"},
      {"http://h/d/", Gbk("网页文本")},
      {"http://h", "index"},  // no proper scheme and something after it
      {"http://h/a?b", Gbk("网页文本")},
      {"http://h/a?b.c", "a?b"},
      {"http://h/.htaccess", Gbk("网页文本")},
      {"http://hh", Gbk("网页文本")},
      {"ftp://h/x.txt", "index"},
      {"http://h/a\\b.htm", "a_b"},
  };
  // In the table, a name is the last segment up to its last dot, with '\' turned into '_'. A
  // segment with no dot, or with nothing before its dot, gives the GBK default name.
  for (const auto& c : cases) EXPECT_EQ(TextFileName(c.address), c.name) << c.address;
}

class LogTest : public test::CrawlTest {};

TEST_F(LogTest, LinesGoToThePaneAndTheRecordFileInUtf8) {
  test::FakeWindow window;
  std::strcpy(g_siteFolder, "s.com");
  EnsureFolder(nullptr, nullptr);
  EnsureFolder(g_siteFolder, nullptr);
  // A null line adds nothing anywhere, but an empty line still adds a newline.
  AppendLog(&window, nullptr, LogPane::Download);
  AppendLog(&window, "", LogPane::Download);
  AppendLog(&window, "a\r\n", LogPane::Download);
  // The text is passed in GBK and stored in the record file as UTF-8.
  AppendLog(&window, Gbk("保存到：s"), LogPane::Save);
  // With no window, the line does not reach the record file either.
  AppendLog(nullptr, "x", LogPane::Save);
  EXPECT_EQ(window.PaneLines(LogPane::Download), (std::vector<std::string>{"\n", "a\r\n\n"}));
  // Read by people on this system: UTF-8, and no line end rewritten.
  EXPECT_EQ(*ReadWholeFile(DownloadRecordPath()), "\na\r\n\n");
  EXPECT_EQ(*ReadWholeFile(SaveRecordPath()), "保存到：s\n");
}

TEST_F(LogTest, ConcurrentLinesStayWholeAndInTheSameOrder) {
  test::FakeWindow window;
  std::strcpy(g_siteFolder, "s.com");
  EnsureFolder(nullptr, nullptr);
  EnsureFolder(g_siteFolder, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Four threads each write 50 lines of 100 copies of one letter ('a' to 'd'), 200 lines in
      // all.
      for (int i = 0; i < 50; ++i) AppendLog(&window, std::string(100, 'a' + t), LogPane::Download);
    });
  for (auto& t : threads) t.join();
  std::string pane;
  for (const auto& line : window.PaneLines(LogPane::Download)) pane += line;
  // Comparing the record file with the pane's lines joined in order shows that both got every line
  // whole and in the same order.
  EXPECT_EQ(FromTextMode(*ReadWholeFile(DownloadRecordPath())), pane);
  EXPECT_EQ(window.PaneLines(LogPane::Download).size(), 200u);
}

}  // namespace
}  // namespace zanbo
