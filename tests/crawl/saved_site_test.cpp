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

#include "crawl/Address.h"
#include "crawl/CrawlState.h"
#include "crawl/SaveLayout.h"
#include "platform/Charset.h"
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
    EXPECT_TRUE(FileText(SitePath(saved))
                    .ends_with("><img src='picture\\2_short.gif'>" + Gbk("<p>正文</p>")));
  }
}

// A small Chinese site in UTF-8, its links written raw and percent-encoded, with a Chinese
// folder, a page that declares no charset and one GBK page: every page is fetched once under
// its two spellings, saved as fetched under its readable name, its resource links reach their
// files, and the records and texts are UTF-8.
TEST_F(SavedSiteTest, AChineseSiteComesOutWholeAndReadable) {
  const std::string utf8 = "text/html; charset=utf-8";
  const std::string index =
      "<meta charset=\"utf-8\"><title>首页</title>\n"
      "<a href=\"%E4%BB%8B%E7%BB%8D.html\">介绍</a>\n<a href=\"新闻.html\">新闻</a>\n"
      "<a href=\"%E6%96%B0%E9%97%BB.html\">又是新闻</a>\n<a href=\"产品/\">产品</a>\n"
      "<a href=\"无标记.html\">无标记</a>\n<a href=\"%D6%D0%CE%C4.html\">中文</a>\n"
      "<img src=\"图片/猫.png\">\n";
  const std::string news = "<p>新闻</p>\n<p>第二段</p>\n";
  server_.Add("/", {.contentType = utf8, .body = index});
  server_.Add("/%E4%BB%8B%E7%BB%8D.html",
              {.contentType = utf8,
               .body = "<p>介绍</p><img src=\"%E5%9B%BE%E7%89%87/%E9%A3%8E%E6%99%AF.png\">"});
  server_.Add("/%E6%96%B0%E9%97%BB.html", {.contentType = utf8, .body = news});
  server_.Add("/%E4%BA%A7%E5%93%81/",
              {.contentType = utf8, .body = "<p>产品</p><img src='/图片/猫.png'>"});
  server_.Add("/%E6%97%A0%E6%A0%87%E8%AE%B0.html", {.body = "<p>没有声明</p>"});
  server_.Add("/%D6%D0%CE%C4.html", {.contentType = "text/html; charset=gbk",
                                     .body = Gbk("<p>中文页</p><img src=\"画.gif\">")});
  server_.Add("/%E5%9B%BE%E7%89%87/%E7%8C%AB.png", {.contentType = "image/png", .body = "猫"});
  server_.Add("/%E5%9B%BE%E7%89%87/%E9%A3%8E%E6%99%AF.png",
              {.contentType = "image/png", .body = "风景"});
  server_.Add("/%BB%AD.gif", {.contentType = "image/gif", .body = "画"});
  Want(1, 1, 1, 0, 0, 0);
  g_depthLimit = 10;
  g_startUrl = server_.Url("/");
  ASSERT_EQ(RunPage(g_startUrl), 1);
  // The rest of the run: the queued pages one by one, as the job chain takes them.
  g_curDepth = 1;
  std::vector<std::string> queued;
  const std::string queue = FileText(g_queuePath);
  for (size_t at = 0, end; (end = queue.find('\x03', at)) != std::string::npos; at = end + 1) {
    std::string entry = queue.substr(at, end - at);
    entry.erase(0, entry.find('\x07') + 1);
    char address[kUrlSize] = {};
    CopyField(address, kUrlSize, entry.c_str());
    ASSERT_TRUE(NormalizeUrl(address));
    EXPECT_EQ(address, entry) << "queued in its one spelling";
    queued.push_back(entry);
    EXPECT_EQ(RunPage(entry), 1) << entry;
  }
  EXPECT_EQ(queued.size(), 5u);
  for (const char* path :
       {"/", "/%E4%BB%8B%E7%BB%8D.html", "/%E6%96%B0%E9%97%BB.html", "/%E4%BA%A7%E5%93%81/",
        "/%E6%97%A0%E6%A0%87%E8%AE%B0.html", "/%D6%D0%CE%C4.html",
        "/%E5%9B%BE%E7%89%87/%E9%A3%8E%E6%99%AF.png", "/%BB%AD.gif"})
    EXPECT_EQ(server_.RequestCount(path), 1) << path;
  EXPECT_EQ(server_.RequestCount("/%E5%9B%BE%E7%89%87/%E7%8C%AB.png"), 2);  // by two pages
  EXPECT_EQ(g_filesFailed, 0);

  auto utf8Names = [](const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : FolderNames(folder)) names.push_back(GbkToUtf8(name));
    std::sort(names.begin(), names.end());
    return names;
  };
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(utf8Names(SitePath("")),
            sorted({"css", "picture", "text", "中文.html", "介绍.html", "保存记录.txt",
                    "下载记录.txt", "新闻.html", "无标记.html", "网页.htm", "网页_1.htm"}));
  EXPECT_EQ(utf8Names(SitePath("picture")), sorted({"1_画.gif", "1_猫.png", "1_风景.png"}));
  EXPECT_EQ(FileText(SitePath(Gbk("新闻.html"))), news);  // as fetched, LF and all
  const std::pair<std::string, std::vector<std::string>> pages[] = {
      {Gbk("网页.htm"), {"猫"}},
      {Gbk("介绍.html"), {"风景"}},
      {Gbk("网页_1.htm"), {"猫"}},
      {Gbk("中文.html"), {"画"}},
  };
  for (const auto& [page, contents] : pages)
    EXPECT_EQ(LinkedContents(SitePath(page)), contents) << GbkToUtf8(page);

  const std::pair<std::string, std::string> texts[] = {{"新闻.txt", "第二段"},
                                                       {"中文.txt", "中文页"},
                                                       {"无标记.txt", "没有声明"},
                                                       {"介绍.txt", "介绍"}};
  for (const auto& [name, words] : texts) {
    std::string text = FileText(SitePath("text/" + Utf8ToGbk(name)));
    EXPECT_TRUE(IsValidUtf8(text) && text.find(words) != std::string::npos) << name << ": " << text;
  }
  for (const char* record : {"下载记录.txt", "保存记录.txt"}) {
    std::string text = FileText(SitePath(Gbk(record)));
    EXPECT_TRUE(IsValidUtf8(text)) << record;
    EXPECT_EQ(text.find('\r' + std::string("\r")), std::string::npos) << record;
  }
  EXPECT_NE(FileText(SitePath(Gbk("保存记录.txt")))
                .find("保存到：" + GbkToUtf8(SitePath(Gbk("新闻.html")))),
            std::string::npos);
}

}  // namespace
}  // namespace zanbo
