// One pass over an HTML page that reports every start tag with its attributes and the byte
// positions of their values, following the tokenizer states of the HTML standard for tags,
// attributes, comments and the raw-text elements. No tree is built and nothing is copied
// but lower-cased names.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zanbo::mirror {

struct HtmlAttribute {
  std::string_view name;   // lower-case ASCII; valid during the OnStartTag call
  size_t valueOffset = 0;  // the value's bytes in the page, quotes excluded, entities undecoded
  size_t valueLength = 0;
  bool hasValue = false;  // "<a href>" has none: it has no place a rewrite could fill
};

class HtmlTokenSink {
 public:
  virtual ~HtmlTokenSink() = default;
  // A start tag, its name lower-case. Attributes come in page order; a repeated name is
  // reported again (the standard keeps the first one).
  virtual void OnStartTag(std::string_view name, const std::vector<HtmlAttribute>& attributes) = 0;
  // The text of a raw-text element (style, script, textarea, title, ...), up to its end tag.
  virtual void OnRawText(std::string_view /*tagName*/, size_t /*offset*/, size_t /*length*/) {}
};

// Linear in the page; a tag cut off by the end of the page is not reported.
void TokenizeHtml(std::string_view page, HtmlTokenSink& sink);

}  // namespace zanbo::mirror
