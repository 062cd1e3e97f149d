// What a crawled page leaves on disk when sites misbehave or just look like real ones: every
// local link of a saved page leads to the file holding that content, the same page gives the
// same files and counts whatever order its downloads finish in, and nothing partial or
// mistaken for a page is left under a final name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "crawl/CrawlState.h"
#include "crawl/SaveLayout.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/CrawlJob.h"

namespace zanbo {
namespace {

using test::FileText;

// The names in a folder (native names turned back into GBK), sorted.
std::vector<std::string> FolderNames(const std::string& gbkFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(NativePath(gbkFolder), error))
    names.push_back(Utf8ToGbk(entry.path().filename().string()));
  std::sort(names.begin(), names.end());
  return names;
}

// n bytes that start like no HTML page and hold no zero byte.
std::string Binary(size_t n) {
  std::string bytes(n, 'b');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(0x80 + i % 127);
  return bytes;
}

// "%XX" of every byte: how a page writes a GBK name into an address.
std::string PercentEncoded(const std::string& gbk) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : gbk) out += {'%', kHex[c >> 4], kHex[c & 15]};
  return out;
}

int HexValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c - 'a' + 10;
}

// What a browser opens for a link of a saved page: "\" read as "/", escapes decoded, the
// bytes taken as the UTF-8 file name beside the page. The file's bytes, or "(missing)".
std::string ContentALinkReaches(const std::string& gbkPagePath, const std::string& link) {
  std::string path;
  for (size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size()) {
      path += static_cast<char>(HexValue(link[i + 1]) * 16 + HexValue(link[i + 2]));
      i += 2;
    } else {
      path += link[i] == '\\' ? '/' : link[i];
    }
  }
  std::string folder = NativePath(gbkPagePath.substr(0, gbkPagePath.rfind('/') + 1));
  return ReadWholeFile(Utf8ToGbk(folder + path)).value_or("(missing: " + path + ")");
}

// The content each src= or href= link of a saved page reaches, in page order; links to
// pages and other sites ("http:", ".htm", ".html") are left out.
std::vector<std::string> LinkedContents(const std::string& gbkPagePath) {
  const std::string page = FileText(gbkPagePath);
  const std::regex link("(?:src|href)=[\"']([^\"']+)[\"']");
  std::vector<std::string> contents;
  for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
    std::string target = (*it)[1].str();
    if (target.starts_with("http") || target.ends_with(".htm") || target.ends_with(".html") ||
        target.ends_with("/"))
      continue;
    contents.push_back(ContentALinkReaches(gbkPagePath, target));
  }
  return contents;
}

using SavedSiteTest = test::CrawlJobTest;

TEST_F(SavedSiteTest, StylesheetPicturesAreFetchedAndCountedOnceWhateverOrderSheetsFinishIn) {
  for (bool firstSheetFirst : {true, false}) {
    SCOPED_TRACE(firstSheetFirst ? "s1 first" : "s2 first");
    test::TestServer server;
    server.Add("/p.htm", {.body = "<link href=\"s1.css\"><link href=\"s2.css\">"});
    server.Add("/s1.css", {.contentType = "text/css",
                           .body = "a{background:url(a.png)} b{background:url(b.png)}",
                           .delayMs = firstSheetFirst ? 0 : 400});
    server.Add("/s2.css", {.contentType = "text/css",
                           .body = "c{background:url(c.png)} a{background:url(a.png)}",
                           .delayMs = firstSheetFirst ? 400 : 0});
    for (const char* picture : {"a", "b", "c"})
      server.Add(std::string("/") + picture + ".png",
                 {.contentType = "image/png", .body = std::string("PNG-") + picture});
    g_filesSaved = 0;
    Want(1, 0, 1, 0, 0, 0);
    ASSERT_EQ(RunPage(server.Url("/p.htm")), 1);

    for (const char* picture : {"/a.png", "/b.png", "/c.png"})
      EXPECT_EQ(server.RequestCount(picture), 1) << picture;
    EXPECT_EQ(g_filesSaved, 6);  // the page, two stylesheets, three pictures
    // Each picture link of each saved stylesheet leads to that picture.
    const std::regex link("url\\((\\d+)_(\\w)\\.png\\)");
    for (const char* sheet : {"css/1_s1.css", "css/2_s2.css"}) {
      const std::string text = FileText(SitePath(sheet));
      int links = 0;
      for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it, ++links)
        EXPECT_EQ(FileText(SitePath("css/" + (*it)[1].str() + "_" + (*it)[2].str() + ".png")),
                  "PNG-" + (*it)[2].str())
            << sheet << ": " << it->str();
      EXPECT_EQ(links, 2) << sheet << ": " << text;
    }
    RemoveFolderTree(g_saveRoot + "/" + SiteTopFolder());
  }
}

TEST_F(SavedSiteTest, EveryLocalisedLinkLeadsToTheFileThatHoldsItsContent) {
  server_.Add("/p.htm", {.body = "<script src=\"a.jsp\"></script><link href=\"b.css\">"
                                 "<a href=\"c.rm\">c</a><embed src=\"d.flv\">"
                                 "<a href='e.mov'>e</a><embed src=\"f.wmv\">"});
  server_.Add("/a.jsp", {.contentType = "text/javascript", .body = "var a;"});
  server_.Add("/b.css", {.contentType = "text/css", .body = "b{}"});
  for (const char* video : {"/c.rm", "/d.flv", "/e.mov", "/f.wmv"})
    server_.Add(video, {.contentType = "video/x", .body = std::string("VIDEO") + video});
  Want(1, 0, 0, 0, 0, 1);
  ASSERT_EQ(RunPage(server_.Url("/p.htm")), 1);

  EXPECT_EQ(FileText(SitePath("p.htm")),
            "<script src=\"a.jsp\"></script><link href=\"css\\1_b.css\">"
            "<a href=\"c.rm\">c</a><embed src=\"movie\\2_d.flv\">"
            "<a href='e.mov'>e</a><embed src=\"movie\\4_f.wmv\">");
  EXPECT_EQ(server_.RequestCount("/a.jsp"), 0);
  EXPECT_EQ(FileText(SitePath("css/1_b.css")), "b{}");
  EXPECT_EQ(FileText(SitePath("movie/2_d.flv")), "VIDEO/d.flv");
  EXPECT_EQ(FileText(SitePath("movie/4_f.wmv")), "VIDEO/f.wmv");
  EXPECT_EQ(FolderNames(SitePath("movie")),
            (std::vector<std::string>{"1_c.rm", "2_d.flv", "3_e.mov", "4_f.wmv"}));
}

TEST_F(SavedSiteTest, OnlyAnAnswerThatIsTextIsSavedAsAPage) {
  struct Case {
    std::string path, contentType;
    bool page;
  } cases[] = {
      {"/arch.zip", "application/zip", false},
      {"/pic.png", "image/png", false},
      {"/blob", "application/octet-stream", false},
      {"/clip.mp4", "Video/MP4; codecs=x", false},
      {"/plain.txt", "text/plain", true},
      {"/untyped.htm", "", true},
      {"/gbk.htm", "text/html; charset=gb2312", true},
      {"/x.xhtml", "application/xhtml+xml", true},
  };
  Want(1, 1, 1, 1, 1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    window_.ClearPanes();
    g_pagesFetched = g_filesSaved = 0;
    RemoveFolderTree(g_saveRoot + "/" + SiteTopFolder());
    server_.Add(c.path, {.contentType = c.contentType,
                         .body = "PK\x03\x04 <a href=\"next.htm\">" + std::string(300, 'z')});
    EXPECT_EQ(RunPage(server_.Url(c.path)), c.page ? 1 : 0);
    EXPECT_EQ(g_pagesFetched, c.page ? 1 : 0);
    EXPECT_EQ(PathExists(g_saveRoot + "/" + SiteTopFolder()), c.page);
    auto lines = Lines(LogPane::Download);
    if (!c.page) {
      EXPECT_EQ(lines, (std::vector<std::string>{
                           Gbk("\r\n开始：") + server_.Url(c.path) + Gbk("\r\n连接中……\r\n\n"),
                           Gbk("不是网页，没有保存：") + c.contentType + "\n"}));
    }
  }
}

// The start page is never queued again through its fragments, nor an empty link fetched.
TEST_F(SavedSiteTest, FragmentsAndEmptyLinksQueueNoPage) {
  server_.Add("/index.htm", {.body = "<a href=\"index.htm#top\">1</a><a href=\"#top\">2</a>"
                                     "<a href=\"\">3</a><a href=\"b.htm#x\">4</a>"});
  g_depthLimit = 1;
  Want(1, 0, 0, 0, 0, 0);
  ASSERT_EQ(RunPage(server_.Url("/index.htm")), 1);
  EXPECT_EQ(FileText(g_queuePath), "1\x07" + server_.Url("/b.htm") + "\x03");
}

TEST_F(SavedSiteTest, ABodyCutShortLeavesNoFileAndCountsAsFailed) {
  const std::string big = Binary(300 * 1024);
  struct Case {
    std::string path;
    test::Response response;
  } cases[] = {
      {"/short.jpg", {.body = big, .cutAfterBodyBytes = 200 * 1024}},
      {"/reset.zip", {.body = big, .cutAfterBodyBytes = 150 * 1024, .resetOnCut = true}},
      {"/small.gif", {.body = Binary(5000), .cutAfterBodyBytes = 10}},
      {"/sheet.css", {.body = "a{}" + big, .cutAfterBodyBytes = 120 * 1024, .resetOnCut = true}},
  };
  std::string page;
  for (const auto& c : cases) {
    server_.Add(c.path, c.response);
    page += "<img src=\"" + c.path.substr(1) + "\">";
  }
  server_.Add("/whole.png", {.contentType = "image/png", .body = big});
  server_.Add("/p.htm", {.body = page + "<img src=\"whole.png\">"});
  Want(1, 0, 1, 0, 0, 0);
  ASSERT_EQ(RunPage(server_.Url("/p.htm")), 1);

  EXPECT_EQ(g_filesFailed, 4);
  EXPECT_EQ(g_filesSaved, 2);  // the page and the whole picture
  EXPECT_TRUE(FolderNames(SitePath("css")).empty());
  EXPECT_EQ(FolderNames(SitePath("picture")), std::vector<std::string>{"3_whole.png"});
  EXPECT_EQ(FileText(SitePath("picture/3_whole.png")), big);
  EXPECT_EQ(Lines(LogPane::Save).size(), 2u);
}

TEST_F(SavedSiteTest, LongFoldersAndNamesAreSavedUnderNamesThePageLinks) {
  // A folder of 200 bytes, a picture named by 50 Chinese characters in percent-encoding
  // (304 bytes), and a page named by 150 Chinese characters in GBK (which the network layer
  // percent-encodes; 454 bytes once converted for the disk).
  const std::string folder = "/" + std::string(200, 'f') + "/";
  std::string chinese;
  while (chinese.size() < 300) chinese += Gbk("中文");
  const std::string picture = PercentEncoded(chinese.substr(0, 100)) + ".jpg";
  const std::string page =
      "<img src=\"" + picture + "\"><img src='short.gif'>" + Gbk("<p>正文</p>");
  server_.Add(folder, {.body = page});
  server_.Add(folder + PercentEncoded(chinese) + ".htm", {.body = page});
  server_.Add(folder + picture, {.contentType = "image/jpeg", .body = "JPEG"});
  server_.Add(folder + "short.gif", {.contentType = "image/gif", .body = "GIF"});
  Want(1, 1, 1, 0, 0, 0);

  for (const std::string& name : {std::string(), chinese + ".htm"}) {
    SCOPED_TRACE(name.empty() ? "folder page" : "long page name");
    RemoveFolderTree(g_saveRoot + "/" + SiteTopFolder());
    g_pagesFetched = g_filesSaved = g_filesFailed = 0;
    ASSERT_EQ(RunPage(server_.Url(folder + name)), 1);
    EXPECT_EQ(g_pagesFetched, 1);
    EXPECT_EQ(g_filesSaved, 4);  // page, text, two pictures
    EXPECT_EQ(g_filesFailed, 0);

    std::string saved;
    for (const auto& entry : FolderNames(SitePath("")))
      if (entry.ends_with(".htm")) saved = entry;
    ASSERT_FALSE(saved.empty());
    EXPECT_LE(GbkToUtf8(saved).size(), 255u);
    EXPECT_EQ(saved.starts_with(name.substr(0, 100)), true) << saved;
    ASSERT_EQ(FolderNames(SitePath("text")).size(), 1u);
    EXPECT_LE(GbkToUtf8(FolderNames(SitePath("text"))[0]).size(), 255u);

    // The picture is saved under its decoded name, and the saved page's links reach both.
    EXPECT_EQ(FolderNames(SitePath("picture")),
              (std::vector<std::string>{"1_" + chinese.substr(0, 100) + ".jpg", "2_short.gif"}));
    EXPECT_EQ(LinkedContents(SitePath(saved)), (std::vector<std::string>{"JPEG", "GIF"}));
    EXPECT_TRUE(FileText(SitePath(saved)).ends_with("><img src='picture\\2_short.gif'>" +
                                                    Gbk("<p>正文</p>")));
  }
}

}  // namespace
}  // namespace zanbo
