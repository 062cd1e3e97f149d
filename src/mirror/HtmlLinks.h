// The links of an HTML page that a mirror follows or fetches, with the byte positions of
// their values: the tokenizer's callback and a table of the attributes that carry addresses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zanbo::mirror {

enum class LinkRole {
  Page,      // followed as a page (a, area, frame, iframe, link rel=next..., meta refresh)
  Resource,  // fetched with the page (img, script, stylesheets, url() in styles, ...)
  Base,      // <base href>: what the page's links are resolved against
};

enum class LinkContext {
  HtmlAttribute,  // entities apply; the value may be quoted or bare
  Css,            // inside a style attribute or a <style> block
};

struct FoundLink {
  size_t offset = 0;  // the link's bytes in the page
  size_t length = 0;
  std::string value;  // the link as the browser reads it (entities decoded)
  LinkRole role = LinkRole::Page;
  LinkContext context = LinkContext::HtmlAttribute;
};

// Every link of the page, in page order. Linear in the page.
std::vector<FoundLink> FindHtmlLinks(std::string_view page);

// The links of a stylesheet (all resources), in order.
std::vector<FoundLink> FindStylesheetLinks(std::string_view css);

// An attribute value with its character references decoded (&amp; &lt; &gt; &quot; &apos;
// &nbsp; and numeric ones); anything else is kept as written.
std::string DecodeEntities(std::string_view value);

}  // namespace zanbo::mirror
