// The link finder on the shapes real pages take: any attribute order and letter case,
// quoted and bare values, entities, line breaks inside tags, comments and raw text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mirror/HtmlLinks.h"
#include "mirror/MirrorAddress.h"

namespace zanbo::mirror {
namespace {

// "P value|raw" for a page link, "R ..." for a resource, "B ..." for <base>; raw is the span
// that a rewrite replaces.
std::vector<std::string> Described(const std::string& page) {
  // The raw span is cut from the page by offset and length, so a case checks the exact bytes a
  // rewrite replaces: for "p?x=1&amp;y=2" the value is decoded but the span keeps the entity.
  std::vector<std::string> out;
  for (const FoundLink& link : FindHtmlLinks(page)) {
    const char* role = link.role == LinkRole::Page ? "P " : link.role == LinkRole::Resource ? "R " : "B ";
    out.push_back(role + link.value + "|" + page.substr(link.offset, link.length));
  }
  return out;
}

struct Case {
  const char* page;
  std::vector<std::string> links;
};

// Tag and attribute names ignore case, and for a repeated attribute the first one counts, even
// when it is empty. Comments, script, textarea and title content are skipped, and "<!-->" closes a
// comment at once. Link rel picks page or resource, and preconnect yields nothing. Meta content
// counts only with http-equiv Refresh, and input only with type image. Srcset splits on a comma
// followed by a space, so "c,d.webp" stays whole. A quoted value cut off at the page end yields
// nothing.
TEST(HtmlLinks, FindsLinksAsABrowserReadsTheTags) {
  const Case cases[] = {
      {R"t(<a class="reference internal" href="a.html">)t", {"P a.html|a.html"}},
      {R"t(<A HREF='B.html' Class=x>)t", {"P B.html|B.html"}},
      {R"t(<IMG =Src=no.png STYLE="x:url(s.png)" SrC="u.png">)t", {"R s.png|s.png", "R u.png|u.png"}},
      {"<a\nclass=x\n  href=c.html\n>", {"P c.html|c.html"}},
      {R"t(<a href="p?x=1&amp;y=2">)t", {"P p?x=1&y=2|p?x=1&amp;y=2"}},
      {R"t(<a href="&#x2F;s&#47;t">)t", {"P /s/t|&#x2F;s&#47;t"}},
      {R"t(<a href = "d.html" href="ignored.html">)t", {"P d.html|d.html"}},
      {R"t(<!-- <a href="no.html"> --><a href="yes.html">)t", {"P yes.html|yes.html"}},
      {R"t(<!--><a href="after.html">)t", {"P after.html|after.html"}},
      {R"t(<script>var s = '<a href="no.html">';</script><img src=i.png>)t", {"R i.png|i.png"}},
      {R"t(<textarea><img src="no.png"></textarea><img src="yes.png">)t", {"R yes.png|yes.png"}},
      {R"t(<title>x</TITLE ><iframe src="f.html"></iframe>)t", {"P f.html|f.html"}},
      {R"t(<area href=m.html><frame src=fr.html>)t", {"P m.html|m.html", "P fr.html|fr.html"}},
      {R"t(<link href="s.css" rel="stylesheet"><link rel="next" href="n.html">)t",
       {"R s.css|s.css", "P n.html|n.html"}},
      {R"t(<link rel="preconnect" href="//cdn"><link rel="ICON" href="f.ico">)t", {"R f.ico|f.ico"}},
      {R"t(<meta content="0; URL='r.html'" http-equiv="Refresh">)t", {"P r.html|r.html"}},
      {R"t(<meta name="description" content="x.html">)t", {}},
      {R"t(<img srcset="s.png 1x,  b.png 2x" src="s.png">)t",
       {"R s.png|s.png", "R b.png|b.png", "R s.png|s.png"}},
      {R"t(<source srcset="a.webp, b.webp 2x,c,d.webp">)t", {"R a.webp|a.webp", "R b.webp|b.webp", "R c,d.webp|c,d.webp"}},
      {R"t(<input type="IMAGE" src="go.png"><input type="text" src="no.png">)t", {"R go.png|go.png"}},
      {R"t(<video poster="p.jpg" src="v.mp4"><audio src=a.mp3><embed src=e.swf><object data=o.swf>)t",
       {"R p.jpg|p.jpg", "R v.mp4|v.mp4", "R a.mp3|a.mp3", "R e.swf|e.swf", "R o.swf|o.swf"}},
      {R"t(<div style="background: url( 'bg.png' )">)t", {"R bg.png|bg.png"}},
      {"<style>/* url(no.png) */ @import \"i.css\"; a{b:url(y.png)}</style>",
       {"R i.css|i.css", "R y.png|y.png"}},
      {R"t(<base href="http://h/d/"><a href=x>)t", {"B http://h/d/|http://h/d/", "P x|x"}},
      {R"t(<a href="cut.html)t", {}},
      {R"t(<base href><a href href="second.html">)t", {}},
      {"<a href=\"x\" <b>", {"P x|x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Described(c.page), c.links) << c.page;
}

// Dot segments stop at the root, a default port is dropped and scheme and host are lowercased.
// Outer whitespace is trimmed and inner spaces become %20, and backslashes act as slashes. A
// fragment is split off even when no address results, as with "#only".
TEST(MirrorAddress, ResolvesAgainstAnyBaseAndKeysOneFormPerAddress) {
  struct {
    const char* base;
    const char* link;
    const char* absolute;  // "" when the link leads to no http(s) address
    const char* fragment;
  } cases[] = {
      {"http://h/a/b.html", "../c.html#top", "http://h/c.html", "top"},
      {"http://h/a/b.html", "../../../c.html", "http://h/c.html", ""},
      {"http://h/a/b.html", "./d/./e/../f.html", "http://h/a/d/f.html", ""},
      {"http://h/a/b.html", "?q=1", "http://h/a/b.html?q=1", ""},
      {"http://h/a/b.html", "//other:80/x", "http://other/x", ""},
      {"https://h/a/", "HTTP://H:80/", "http://h/", ""},
      {"http://h/a/", " \n s p.html\t", "http://h/a/s%20p.html", ""},
      {"http://h/a/", "\\x\\y.png", "http://h/x/y.png", ""},
      {"http://h/a/", "mailto:x@h", "", ""},
      {"http://h/a/", "javascript:void(0)", "", ""},
      {"http://h/a/", "#only", "", "only"},
      {"http://h/a/", "", "", ""},
  };
  for (const auto& c : cases) {
    std::string absolute, fragment;
    bool resolved = ResolveAddress(c.base, c.link, &absolute, &fragment);
    // The address is compared only when resolving succeeded; a failed link must leave none, and
    // its fragment is always compared.
    EXPECT_EQ(resolved ? absolute : "", c.absolute) << c.link;
    EXPECT_EQ(fragment, c.fragment) << c.link;
  }
}

}  // namespace
}  // namespace zanbo::mirror
