#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crawl/CrawlState.h"
#include "crawl/SaveLayout.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"

namespace zanbo {
namespace {

class SaveLayoutTest : public test::CrawlTest {
 protected:
  // The writer's output for text; "(failed)" when it reported failure.
  std::string Localised(std::string text, bool stylesheet = false, bool textMode = false) {
    std::string path = dir_ / "out.htm";
    File file(path, File::Mode::Write, textMode);
    size_t n = WritePageLocalised(text.data(), &file, stylesheet);
    file.Close();
    return n ? *ReadWholeFile(path) : "(failed)";
  }
};

TEST_F(SaveLayoutTest, PagesPointAtTheLocalCopies) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<img src='a.gif'><a href='b.gif'>",
       "<img src='picture\\1_a.gif'><a href='picture\\2_b.gif'>"},
      {"src='http://h/img/a.jpg'", "src='picture\\1_a.jpg'"},
      {"<a href=\"x/y.mp3\"><embed src=\"f.swf\"><a href=v.wmv>",
       "<a href=\"music\\1_y.mp3\"><embed src=\"flash\\1_f.swf\"><a href=movie\\1_v.wmv>"},
      {"<link href=\"s.css\"><script src='j.js'>",
       "<link href=\"css\\1_s.css\"><script src='css\\2_j.js'>"},
      {"<a href=\"a.rm\">", "<a href=\"a.rm\">"},  // not localisable
      {"x.jpg y", "x.jpg y"},                      // no address start
      {"<img src=\"a.jpg.php?x=1\">", "<img src=\"picture\\1_a.jpg    ?x=1\">"},
      {"background:url(bg.png)", "background:url(picture\\1_bg.png)"},
      {"<a href=\"a.JPG\">\xC4\xE3", "<a href=\"picture\\1_a.JPG\">\xC4\xE3"},
      {"s.js", "s.js"},
      // A letter or digit after the extension: no link, nothing counted.
      {"<script src=\"x.jsp\"></script><a href='y.json'><link href=\"s.css\">",
       "<script src=\"x.jsp\"></script><a href='y.json'><link href=\"css\\1_s.css\">"},
      // Videos left as they are still take their number.
      {"<a href=\"a.rm\"><a href='b.RMVB'><a href=c.mov><a href=\"d.avi\"><a href=\"e.flv\">",
       "<a href=\"a.rm\"><a href='b.RMVB'><a href=c.mov><a href=\"d.avi\">"
       "<a href=\"movie\\5_e.flv\">"},
      // Another scheme and a fragment are kept as they are and take no number.
      {"<a href=\"ftp://h/a.zip\"><a href=\"p.html#m.zip\"><img src=\"data:x.gif\">"
       "<a href=\"b.zip\"><img src='c.gif'>",
       "<a href=\"ftp://h/a.zip\"><a href=\"p.html#m.zip\"><img src=\"data:x.gif\">"
       "<a href=\"css\\1_b.zip\"><img src='picture\\1_c.gif'>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Localised(c.in), c.out) << c.in;
}

TEST_F(SaveLayoutTest, StylesheetPicturesAreNumberedByTheirListEntry) {
  EXPECT_EQ(
      Localised("a{background:url(bg.png)} b{background:url(x.gif)} c{background:url(bg.png)}",
                true),
      "a{background:url(1_bg.png)} b{background:url(2_x.gif)} c{background:url(1_bg.png)}");
  // A second stylesheet of the same page continues the shared numbering.
  EXPECT_EQ(Localised("d{background:url(y.gif)} e{background:url(x.gif)}", true),
            "d{background:url(3_y.gif)} e{background:url(2_x.gif)}");
  EXPECT_EQ(g_cssImageList.Snapshot(), "bg.png\x03x.gif\x03y.gif\x03");
  // An imported stylesheet is saved beside the one importing it, like its pictures.
  EXPECT_EQ(Localised("@import url(more.css)", true), "@import url(4_more.css)");
}

// With the stylesheet's own address, its links are entered resolved against it.
TEST_F(SaveLayoutTest, StylesheetLinksAreRelativeToTheStylesheet) {
  std::string text =
      "@import url(\"default.css\");a{background:url(../img/x.png)}b{background:url(/y.gif)}"
      "c{background:url('sub/./z.jpg')}d{background:url(\"http://o/w.gif\")}";
  std::string path = dir_ / "s.css";
  File file(path, File::Mode::Write, false);
  ASSERT_GT(WritePageLocalised(text.data(), &file, true, "http://h/doc/_static/s.css?v=1"), 0u);
  file.Close();
  EXPECT_EQ(*ReadWholeFile(path),
            "@import url(\"1_default.css\");a{background:url(2_x.png)}b{background:url(3_y.gif)}"
            "c{background:url('4_z.jpg')}d{background:url(\"5_w.gif\")}");
  EXPECT_EQ(g_cssImageList.Snapshot(),
            "http://h/doc/_static/default.css\x03http://h/doc/img/x.png\x03http://h/y.gif\x03"
            "http://h/doc/_static/sub/z.jpg\x03http://o/w.gif\x03");
}

TEST_F(SaveLayoutTest, EmptyOrUnwritablePagesFail) {
  EXPECT_EQ(Localised(""), "(failed)");
  EXPECT_EQ(Localised(std::string("\0abc", 4)), "(failed)");
  std::string text = "x";
  EXPECT_EQ(WritePageLocalised(text.data(), nullptr, false), 0u);
}

TEST_F(SaveLayoutTest, TextModeStoresLineFeedsAsCrLf) {
  EXPECT_EQ(Localised("<p>\n<img src=\"a.gif\">\n", false, true),
            "<p>\r\n<img src=\"picture\\1_a.gif\">\r\n");
}

TEST_F(SaveLayoutTest, FoldersAndPathsOfBothLayouts) {
  std::strcpy(g_siteFolder, "s.com");
  EnsureFolder(nullptr, nullptr);
  EnsureFolder(g_siteFolder, nullptr);
  EnsureFolder(g_siteFolder, "picture");
  std::string site = dir_.path() + "/" + Gbk("Zanbo网站保存") + "/s.com";
  EXPECT_TRUE(IsFolder(site + "/picture"));
  EXPECT_EQ(DownloadRecordPath(), site + "/" + Gbk("下载记录.txt"));
  EXPECT_EQ(SaveRecordPath(), site + "/" + Gbk("保存记录.txt"));
  EXPECT_EQ(ResultFolderPath(g_saveRoot, false), site);
  EXPECT_EQ(ResourcePath("picture", 3, "a.jpg"), site + "/picture/3_a.jpg");

  g_classifyByType = true;
  std::string type = dir_.path() + "/" + Gbk("Zanbo网站分类");
  EnsureFolder(nullptr, nullptr);
  EnsureFolder(nullptr, "music");
  EXPECT_TRUE(IsFolder(type + "/music"));
  EXPECT_EQ(ResultFolderPath(g_saveRoot, true), type);
  EXPECT_EQ(ResourcePath("music", 1, "m.mp3"), type + "/music/1_m.mp3");
  EXPECT_EQ(DownloadRecordPath(), site + "/" + Gbk("下载记录.txt"));  // always by site
}

// Names the disk cannot hold are cut to 255 bytes once converted, on a character boundary,
// keeping the number, the extension and room for a collision suffix; names that differ
// stay different, and a name that fits is left alone.
TEST(FitFileName, KeepsNumberExtensionAndUniqueness) {
  std::string chinese;
  while (chinese.size() < 400) chinese += Gbk("中文字");  // 3 bytes on disk per 2 in GBK
  const std::string ascii(300, 'a');
  struct Case {
    std::string name;
    size_t keep, reserve;
    std::string head, tail;  // of the result
  } cases[] = {
      {"12_" + ascii + ".jpg", 3, 0, "12_aaa", ".jpg"},
      {"7_" + chinese + ".png", 2, 0, "7_" + chinese.substr(0, 6), ".png"},
      {chinese + ".htm", 0, 8, chinese.substr(0, 6), ".htm"},
      {"1_" + ascii + ".css?v=" + std::string(40, '9'), 2, 0, "1_aaa", ""},  // no extension
      {"1_" + ascii + "." + Gbk("中"), 2, 0, "1_aaa", "." + Gbk("中")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(GbkToUtf8(c.name).substr(0, 20));
    const std::string fitted = FitFileName(c.name, c.keep, c.reserve);
    EXPECT_LE(GbkToUtf8(fitted).size() + c.reserve, 255u);
    EXPECT_GE(GbkToUtf8(fitted).size() + c.reserve, 245u);  // cut no more than needed
    EXPECT_TRUE(fitted.starts_with(c.head)) << fitted;
    EXPECT_TRUE(fitted.ends_with(c.tail)) << fitted;
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(fitted)), fitted) << "a character was split";
    EXPECT_EQ(fitted.find('/'), std::string::npos);
  }
  EXPECT_NE(FitFileName("1_" + ascii + "x.jpg", 2), FitFileName("1_" + ascii + "y.jpg", 2));
  EXPECT_EQ(FitFileName("1_" + std::string(253, 'a'), 2), "1_" + std::string(253, 'a'));
  EXPECT_EQ(FitFileName(std::string(243, 'a') + ".htm", 0, 8), std::string(243, 'a') + ".htm");
  EXPECT_EQ(ResourceFileName(3, ascii).substr(0, 5), "3_aaa");
}

TEST_F(SaveLayoutTest, AHostileSiteNameStaysInsideTheSaveFolder) {
  EnsureFolder(nullptr, nullptr);
  EnsureFolder("..", nullptr);
  EXPECT_TRUE(IsFolder(dir_.path() + "/" + Gbk("Zanbo网站保存") + "/__"));
}

}  // namespace
}  // namespace zanbo
