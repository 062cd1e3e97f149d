/*
 * Tests the address helpers, which share the crawl globals. SplitPageAddress records the current
 * page's host, host address and base folder in g_host, g_hostUrl and g_baseUrl, and NormalizeUrl
 * and ResolveLink complete relative links from them, so most cases split a page first. Other cases
 * cover the site name kept from the start page and folder names made from addresses. The last
 * group covers IsNewPageUrl, which looks a link up in the queue file at g_queuePath and must
 * follow that file as it is appended to, cut or rewritten.
 */
#include "crawl/Address.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crawl/CrawlState.h"
#include "crawl/PageQueue.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"
#include "support/CrawlFixture.h"

namespace zanbo {
namespace {

using AddressTest = test::CrawlTest;

// NormalizeUrl rewrites the field in place, so the result is read back from buf. A failure returns
// "(false)" so that it cannot be mistaken for an empty result in EXPECT_EQ.
std::string Normalized(const std::string& in) {
  char buf[kUrlSize] = {};
  CopyField(buf, kUrlSize, in.c_str());
  return NormalizeUrl(buf) ? std::string(buf) : "(false)";
}

TEST_F(AddressTest, NormalizeUrlAtTheStartOfARun) {
  EXPECT_EQ(Normalized(" h.a.b\\c "), "http://h.a.b/c");
  EXPECT_EQ(Normalized("https://x/y z"), "https://x/yz");
  EXPECT_EQ(Normalized("   "), "(false)");
  EXPECT_EQ(Normalized(""), "(false)");
  EXPECT_FALSE(NormalizeUrl(nullptr));
  // This is the largest input the field holds with its terminator. It still gains a scheme while
  // being normalized.
  std::string longAddress(kUrlSize - 1, 'a');
  EXPECT_EQ(Normalized(longAddress).size(), kUrlSize - 1);  // cut, never overrun
}

TEST_F(AddressTest, NormalizeUrlCompletesFromTheCurrentPage) {
  ASSERT_EQ(SplitPageAddress("http://h.a.b/d/p.htm", nullptr), SplitResult::Derived);
  EXPECT_EQ(Normalized("/x.htm"), "http://h.a.b/x.htm");
  EXPECT_EQ(Normalized("x.htm"), "http://h.a.b/d/x.htm");
  EXPECT_EQ(Normalized("../e/./x.htm"), "http://h.a.b/e/x.htm");
  EXPECT_EQ(Normalized("http://o/a/b/../../c"), "http://o/c");
}

// The page's own file name is dropped (p.htm), while a page ending in a slash is itself the
// folder. Trace for ../../fr/howto/../../en/howto/a.htm from folder /en/howto/: up to /en/, then
// /, down to /fr/howto/, up twice to /, and down to /en/howto/a.htm.
TEST_F(AddressTest, ResolveLink) {
  struct Case {
    const char* page;
    const char* link;
    const char* expected;
  } cases[] = {
      {"http://h/d/", "x.htm", "http://h/d/x.htm"},
      {"http://h/d/p.htm", "x.htm", "http://h/d/x.htm"},
      {"http://h/d/p.htm", "/y.htm", "http://h/y.htm"},
      {"http://h/d/p.htm", "HTTP://o/z", "HTTP://o/z"},
      // Dot segments go (a ".." at the root stays there); the query and fragment stay.
      {"https://h/p", "../a?b#c", "https://h/a?b#c"},
      {"http://h/en/howto/p.htm", "../../fr/howto/../../en/howto/a.htm", "http://h/en/howto/a.htm"},
      {"http://h/d/p.htm", "./x/./y/../z.htm", "http://h/d/x/z.htm"},
      {"http://h/d/p.htm", "..", "http://h/"},
      {"http://h/d/e/p.htm", "../.", "http://h/d/"},
      {"http://h/d/p.htm", "x.htm?u=../../v", "http://h/d/x.htm?u=../../v"},
      {"http://h/d/p.htm", "HTTP://o/a/../z", "HTTP://o/z"},
      // Another scheme is no address of the site: kept as it is.
      {"http://h/d/p.htm", "chrome://net-internals/#http2", "chrome://net-internals/#http2"},
      {"http://h/d/p.htm", "mailto:me@h", "mailto:me@h"},
      {"http://h/d/p.htm", "javascript:go('../a')", "javascript:go('../a')"},
  };
  for (const auto& c : cases) {
    // ASSERT rather than EXPECT, because a failed split would leave the globals describing the
    // previous case's page.
    ASSERT_EQ(SplitPageAddress(c.page, nullptr), SplitResult::Derived);
    char out[kUrlSize];
    ResolveLink(c.link, c.page, out);
    EXPECT_STREQ(out, c.expected) << c.page << " + " << c.link;
  }
}

// The link has no scheme and no page has been split, so it takes its scheme from the page
// argument, https or http.
TEST_F(AddressTest, ResolveLinkBeforeAnyPageUsesThePageScheme) {
  char out[kUrlSize];
  ResolveLink("h/x", "https://p/", out);
  EXPECT_STREQ(out, "https://h/x");
  ResolveLink("h/x", "http://p/", out);
  EXPECT_STREQ(out, "http://h/x");
}

// Raw bytes go out percent-encoded as the page wrote them (typed ones as UTF-8), escapes of
// unreserved characters decoded and the others in uppercase: one spelling per address.
TEST_F(AddressTest, EveryAddressHasOneSpelling) {
  // Each result is fed back through NormalizeUrl and must not change. Lowercase escapes are
  // uppercased and %7E, %41 and %2d become ~, A and -, while %2F and %3F stay escaped. A % not
  // followed by two hex digits is escaped itself as %25.
  ASSERT_EQ(SplitPageAddress("http://h/d/p.htm", nullptr), SplitResult::Derived);
  struct Case {
    std::string link, expected;
  } cases[] = {
      {"新闻.html", "http://h/d/%E6%96%B0%E9%97%BB.html"},
      {"%e6%96%b0%E9%97%BB.html", "http://h/d/%E6%96%B0%E9%97%BB.html"},
      {"\xD6\xD0\xCE\xC4.html", "http://h/d/%D6%D0%CE%C4.html"},  // GBK stays GBK
      {"\x81\\\xD6"
       "a.gif",
       "http://h/d/%81%5C%D6a.gif"},  // GBK second bytes
      {"%7Euser/%41%2d%2F%3f.htm?q=%e4", "http://h/d/~user/A-%2F%3F.htm?q=%E4"},
      {"a%zz%4", "http://h/d/a%25zz%254"},
      {"%%3441", "http://h/d/%25441"},
      {"a\x01"
       "b",
       "http://h/d/a%01b"},
  };
  for (const auto& c : cases) {
    char out[kUrlSize];
    ResolveLink(c.link.c_str(), "http://h/d/p.htm", out);
    // GbkToUtf8 makes the raw bytes of a failing link readable in the message.
    EXPECT_EQ(out, c.expected) << GbkToUtf8(c.link);
    EXPECT_EQ(Normalized(out), c.expected) << "spelled once, spelled for good";
  }
  // An address that grows past its field is cut before an escape, never inside one.
  std::string longLink(kUrlSize - 14, 'a');
  char out[kUrlSize];
  ResolveLink((longLink + "新").c_str(), "http://h/d/p.htm", out);
  EXPECT_EQ(std::string(out), "http://h/d/" + longLink);
  // What the user types is text: its characters are sent as UTF-8, as a browser sends them.
  std::memset(g_hostUrl, 0, kHostSize);
  EXPECT_EQ(Normalized(Gbk("h/新闻.html")), "http://h/%E6%96%B0%E9%97%BB.html");
}

TEST(SiteName, GenericSuffixRule) {
  struct Case {
    const char* host;
    const char* site;
  } cases[] = {
      {"w.s.com.cn", "s.com.cn"},
      {"w.s.cn", "s.cn"},
      {"s.cn", "s.cn"},
      {"w.s.co.uk", "s.co.uk"},
      {"s.co.uk", "s.co.uk"},
      {"localhost", "localhost"},
      {".x", ".x"},
      {"a.b.c.d", "b.c.d"},  // ".c" occurs in ".com"
      {"a.b.x.y", "x.y"},
      {"127.0.0.1:80", "0.1:80"},
      {"..", ".."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteNameOfHost(c.host), c.site) << c.host;
}

// Derived fills g_hostUrl without a trailing slash, and fills g_baseUrl with the folder, or with
// the address itself when it ends in a slash or has no path. The query stays with the page name,
// and an address with no file name gets the default name.
TEST_F(AddressTest, SplitPageAddress) {
  struct Case {
    const char* address;
    SplitResult result;
    const char* host;
    const char* hostUrl;
    const char* baseUrl;
    std::string page;
  } cases[] = {
      {"http://w.s.com.cn/d/p.htm?a=1", SplitResult::Derived, "w.s.com.cn", "http://w.s.com.cn",
       "http://w.s.com.cn/d", "p.htm?a=1"},
      {"https://h/d/", SplitResult::Derived, "h", "https://h", "https://h/d/", Gbk("网页.htm")},
      {"http://hh", SplitResult::Derived, "hh", "http://hh", "http://hh", Gbk("网页.htm")},
      {"http://h/", SplitResult::Derived, "h", "http://h", "http://h/", Gbk("网页.htm")},
      {"http:///x", SplitResult::Unusable, "", "", "", ""},
      {"https://", SplitResult::NotDerived, "", "", "", ""},
      {"http://x", SplitResult::NotDerived, "", "", "", ""},  // needs two bytes after the scheme
      {"ftp://h/x", SplitResult::NotDerived, "", "", "", ""},
  };
  for (const auto& c : cases) {
    test::ResetCrawlState();
    // Seeded so each case shows the page output is always written. It becomes the page name on
    // Derived and empty on the other results, while the reset globals stay empty.
    std::string page = "unchanged";
    EXPECT_EQ(SplitPageAddress(c.address, &page), c.result) << c.address;
    EXPECT_STREQ(g_host, c.host) << c.address;
    EXPECT_STREQ(g_hostUrl, c.hostUrl) << c.address;
    EXPECT_STREQ(g_baseUrl, c.baseUrl) << c.address;
    EXPECT_EQ(page, c.page) << c.address;
  }
}

TEST_F(AddressTest, SiteNameIsKeptBelowTheStartPage) {
  // At depth 0 the split sets g_siteName from the host. At depth 1 a page of another site moves
  // g_host but not the site name.
  SplitPageAddress("http://w.x.com/", nullptr);
  EXPECT_STREQ(g_siteName, "x.com");
  g_curDepth = 1;
  SplitPageAddress("http://w.y.com/", nullptr);
  EXPECT_STREQ(g_siteName, "x.com");
  EXPECT_STREQ(g_host, "w.y.com");
}

// Hosts and folders as long as an address allows are held whole; only what no address of
// 1,999 bytes could hold is refused, never cut.
TEST_F(AddressTest, LongPartsAreHeldWholeAndOversizedOnesRefusedNotCut) {
  const std::string longHost = std::string(60, 'h') + ".example.com";
  // longDir is 1,901 bytes. The third address is 8 + 1,901 + 6 = 1,915 bytes and is held whole,
  // while the fourth reaches 2,010 bytes and is refused.
  const std::string longDir = "/" + std::string(1900, 'd');
  struct Case {
    std::string address;
    SplitResult result;
    std::string hostUrl, baseUrl;
  } cases[] = {
      {"http://" + longHost + "/x", SplitResult::Derived, "http://" + longHost,
       "http://" + longHost},
      {"https://h" + longDir + "/", SplitResult::Derived, "https://h", "https://h" + longDir + "/"},
      {"http://h" + longDir + "/p.htm", SplitResult::Derived, "http://h", "http://h" + longDir},
      {"http://h" + longDir + std::string(100, 'd') + "/", SplitResult::Unusable, "http://ok",
       "http://ok"},
  };
  for (const auto& c : cases) {
    // Splitting a known page first lets the refused case show that Unusable leaves the previous
    // host and base in place.
    SplitPageAddress("http://ok/x", nullptr);
    EXPECT_EQ(SplitPageAddress(c.address.c_str(), nullptr), c.result) << c.address.size();
    EXPECT_EQ(g_hostUrl, c.hostUrl) << c.address.size();
    EXPECT_EQ(g_baseUrl, c.baseUrl) << c.address.size();
  }
}

TEST(MakeFolderName, Table) {
  EXPECT_EQ(MakeFolderName("http://a.b/c/"), "http--a.b-c");
  EXPECT_EQ(MakeFolderName("\xCD\xF8\xD2\xB3"), "unknown");
  EXPECT_EQ(MakeFolderName(""), "unknown");
  EXPECT_EQ(MakeFolderName(nullptr), "unknown");
  EXPECT_EQ(MakeFolderName(std::string(200, 'a').c_str()).size(), 128u);
}

// A link is not new when it is the start address, empty or null, or a whole entry of the queue
// file. In that file each entry ends in \x03, and a depth number ending in \x07 may come before
// one.
TEST_F(AddressTest, IsNewPageUrlReadsTheQueueFile) {
  g_startUrl = "http://h/";
  EXPECT_FALSE(IsNewPageUrl("http://h/"));
  EXPECT_FALSE(IsNewPageUrl(""));
  EXPECT_FALSE(IsNewPageUrl(nullptr));
  EXPECT_TRUE(IsNewPageUrl("http://h/a"));  // no queue file yet

  ASSERT_TRUE(WriteWholeFile(g_queuePath, "1\x07http://h/a\x03http://h/b\x03"));
  EXPECT_FALSE(IsNewPageUrl("http://h/a"));  // the first entry after a depth marker
  EXPECT_FALSE(IsNewPageUrl("http://h/b"));
  EXPECT_TRUE(IsNewPageUrl("http://h/A"));  // exact, with case
}

// IsNewPageUrl reads the file again whenever it changes, even when a rewrite keeps the size. An
// unfinished entry or a window without \x03 makes it report the link as not new.
TEST_F(AddressTest, IsNewPageUrlFollowsTheFileAsItChanges) {
  ASSERT_TRUE(WriteWholeFile(g_queuePath, "1\x07http://h/a\x03"));
  EXPECT_FALSE(IsNewPageUrl("http://h/a"));
  ASSERT_TRUE(AppendToFile(g_queuePath, "2\x07http://h/b\x03"));
  EXPECT_FALSE(IsNewPageUrl("http://h/b"));
  ASSERT_TRUE(WriteWholeFile(g_queuePath, "1\x07http://h/c\x03"));  // replaced, same size
  EXPECT_TRUE(IsNewPageUrl("http://h/a"));
  EXPECT_FALSE(IsNewPageUrl("http://h/c"));
  ASSERT_TRUE(AppendToFile(g_queuePath, "http://h/unfinished"));
  EXPECT_FALSE(IsNewPageUrl("http://h/d"));  // an unfinished last entry stops the reading
  ASSERT_TRUE(AppendToFile(g_queuePath, "\x03"));
  EXPECT_TRUE(IsNewPageUrl("http://h/d"));
  EXPECT_FALSE(IsNewPageUrl("http://h/unfinished"));
  ASSERT_TRUE(
      WriteWholeFile(g_queuePath, std::string(kQueueEntryWindow, 'x') + "\x03http://h/e\x03"));
  EXPECT_FALSE(IsNewPageUrl("http://h/z"));  // a window without ETX stops the reading
  ASSERT_TRUE(WriteWholeFile(g_queuePath, ""));
  // An empty file has no entries, so c, queued before, is new again.
  EXPECT_TRUE(IsNewPageUrl("http://h/c"));

  // Cut and rewritten as long as before, ending in the same bytes: read again as well.
  const std::string tail = "1\x07http://h/" + std::string(80, 't') + "\x03";
  ASSERT_TRUE(WriteWholeFile(g_queuePath, "http://h/p\x03" + tail));
  EXPECT_FALSE(IsNewPageUrl("http://h/p"));
  // The new file's first bytes are as long as the old file and end in the same tail. Only reading
  // the whole file again, rather than just the bytes past the old size, shows that p is gone and q
  // is present.
  ASSERT_TRUE(WriteWholeFile(g_queuePath, "http://h/q\x03" + tail + "http://h/r\x03"));
  EXPECT_TRUE(IsNewPageUrl("http://h/p"));
  EXPECT_FALSE(IsNewPageUrl("http://h/q"));
  EXPECT_FALSE(IsNewPageUrl("http://h/r"));
}

}  // namespace
}  // namespace zanbo
