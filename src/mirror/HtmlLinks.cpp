/*
 * Finds the links of an HTML page by running the tokenizer with a sink that checks each start tag
 * against a sorted table of tag and attribute pairs. Each match is classed by what its attribute
 * carries and stored as a FoundLink with its byte span in the page and its browser-read value.
 * Style attributes and style blocks are handed to FindCssLinks, and their values are kept as
 * written. Attribute values are decoded by DecodeEntities. FindStylesheetLinks applies the CSS
 * scan to a whole stylesheet.
 */
#include "mirror/HtmlLinks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "mirror/CssLinks.h"
#include "mirror/HtmlTokenizer.h"

namespace zanbo::mirror {
namespace {

// What an attribute's value holds; the switch in LinkSink::OnStartTag turns this into a LinkRole,
// checking a second attribute for the conditional kinds.
enum class Carries {
  Page,      // the value is a page address
  Resource,  // a resource address
  Srcset,    // a list of picture candidates
  LinkHref,  // decided by rel
  Base,
  Refresh,   // meta content, when http-equiv is refresh
  InputSrc,  // a resource when type is image
};

struct UrlAttribute {
  std::string_view tag;
  std::string_view attribute;
  Carries carries;
};

// Sorted by tag, then attribute: looked up per attribute with a binary search.
constexpr UrlAttribute kUrlAttributes[] = {
    {"a", "href", Carries::Page},
    {"area", "href", Carries::Page},
    {"audio", "src", Carries::Resource},
    {"base", "href", Carries::Base},
    {"body", "background", Carries::Resource},
    {"embed", "src", Carries::Resource},
    {"frame", "src", Carries::Page},
    {"iframe", "src", Carries::Page},
    {"img", "src", Carries::Resource},
    {"img", "srcset", Carries::Srcset},
    {"input", "src", Carries::InputSrc},
    {"link", "href", Carries::LinkHref},
    {"meta", "content", Carries::Refresh},
    {"object", "data", Carries::Resource},
    {"script", "src", Carries::Resource},
    {"source", "src", Carries::Resource},
    {"source", "srcset", Carries::Srcset},
    {"table", "background", Carries::Resource},
    {"td", "background", Carries::Resource},
    {"th", "background", Carries::Resource},
    {"track", "src", Carries::Resource},
    {"video", "poster", Carries::Resource},
    {"video", "src", Carries::Resource},
};

// A quick test on the lower-case tag name that the tokenizer gives. It rejects most tags before
// the binary search, which then only has to find the first table entry whose tag is not less than
// the name.
bool CarriesUrls(std::string_view tag) {
  // The longest tag in the table has six letters (iframe, object, script, source).
  constexpr size_t kLongest = 6;
  // Most tags are turned away by their length and first letter, before any comparison.
  static const auto kFirstLetters = [] {
    // Indexed by tag length; each entry is a bitmask of first letters, so length 2 holds the bit
    // for 't' (td, th) and length 1 only that for 'a'.
    std::array<uint32_t, kLongest + 1> letters{};
    for (const UrlAttribute& entry : kUrlAttributes)
      letters[entry.tag.size()] |= 1u << (entry.tag[0] - 'a');
    return letters;
  }();
  if (tag.empty() || tag.size() > kLongest) return false;
  unsigned letter = static_cast<unsigned char>(tag[0]) - 'a';
  // A first byte below 'a' wraps to a large unsigned value and is turned away together with those
  // above 'z'.
  if (letter >= 26 || !(kFirstLetters[tag.size()] >> letter & 1)) return false;
  // The table order as lower_bound needs it: an entry is less than the key when the key compares
  // greater than its tag.
  auto less = [](const UrlAttribute& entry, std::string_view key) { return key.compare(entry.tag) > 0; };
  const UrlAttribute* at = std::lower_bound(std::begin(kUrlAttributes), std::end(kUrlAttributes), tag, less);
  return at != std::end(kUrlAttributes) && tag == at->tag;
}

// The same search on the pair (tag, attribute), matching the table's two-level order; null unless
// both parts match exactly.
const UrlAttribute* FindUrlAttribute(std::string_view tag, std::string_view attribute) {
  auto less = [](const UrlAttribute& entry, std::pair<std::string_view, std::string_view> key) {
    int byTag = key.first.compare(entry.tag);
    return byTag > 0 || (byTag == 0 && key.second.compare(entry.attribute) > 0);
  };
  const UrlAttribute* end = std::end(kUrlAttributes);
  const UrlAttribute* at = std::lower_bound(std::begin(kUrlAttributes), end,
                                            std::make_pair(tag, attribute), less);
  return at != end && tag == at->tag && attribute == at->attribute ? at : nullptr;
}

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  return out;
}

// <link rel> words that make the address a resource of the page; the others (next, prev,
// index, search, ...) lead to pages. Hints to the browser (preconnect) lead nowhere.
enum class RelKind { Page, Resource, None };
// Lowers rel, splits it on blanks and lets the first resource word or browser hint decide. So
// "stylesheet preconnect" gives Resource, "preconnect stylesheet" gives None, and "next" gives
// Page. An empty or all-blank rel gives None, so its link is not added.
RelKind KindOfRel(std::string_view rel) {
  static const char* const kResourceWords[] = {"stylesheet",    "icon",     "preload",
                                               "modulepreload", "prefetch", "apple-touch-icon",
                                               "mask-icon",     "manifest", "image_src"};
  std::string words = Lower(rel);
  bool any = false;
  for (size_t i = 0; i < words.size();) {
    while (i < words.size() && IsSpace(words[i])) ++i;
    size_t end = i;
    while (end < words.size() && !IsSpace(words[end])) ++end;
    std::string_view word(words.data() + i, end - i);
    if (!word.empty()) {
      any = true;
      for (const char* resource : kResourceWords)
        if (word == resource) return RelKind::Resource;
      if (word == "dns-prefetch" || word == "preconnect") return RelKind::None;
    }
    i = end;
  }
  return any ? RelKind::Page : RelKind::None;
}

// Collects the links in the order the tokenizer reports tags. Every offset it stores is a position
// in page_.
class LinkSink : public HtmlTokenSink {
 public:
  explicit LinkSink(std::string_view page) : page_(page) {}

  void OnStartTag(std::string_view tag, const std::vector<HtmlAttribute>& attributes) override {
    // Only the first style attribute that has a value is scanned here.
    if (!CarriesUrls(tag)) {
      // Most tags carry no address; only a style attribute may.
      for (const HtmlAttribute& attribute : attributes)
        if (attribute.name == "style" && attribute.hasValue) {
          AddCss(attribute.valueOffset, attribute.valueLength);
          break;
        }
      return;
    }
    // The first of a repeated attribute counts, as the standard says; only the few names
    // looked at are remembered, so a tag with many attributes stays linear.
    uint32_t seen = 0;
    // In seen, bit 0 stands for style and bit 1 + k for table entry k. With fewer than 30 entries
    // the % 30 never makes two entries share a bit.
    for (const HtmlAttribute& attribute : attributes) {
      // A valueless attribute still counts as the first; it has nothing to follow.
      if (attribute.name == "style") {
        if (Once(seen, 1) && attribute.hasValue) AddCss(attribute.valueOffset, attribute.valueLength);
        continue;
      }
      const UrlAttribute* entry = FindUrlAttribute(tag, attribute.name);
      // An unknown attribute, a repeat of one already seen, or one without a value is passed over.
      if (!entry || !Once(seen, 2u << (entry - kUrlAttributes) % 30) || !attribute.hasValue)
        continue;
      switch (entry->carries) {
        case Carries::Page:
          Add(attribute, LinkRole::Page);
          break;
        case Carries::Resource:
          Add(attribute, LinkRole::Resource);
          break;
        case Carries::Srcset:
          AddSrcset(attribute);
          break;
        case Carries::Base:
          Add(attribute, LinkRole::Base);
          break;
        case Carries::LinkHref: {
          // The first rel attribute, raw and not entity-decoded. Without rel the view is empty,
          // and the href is dropped.
          RelKind kind = KindOfRel(ValueOf(attributes, "rel"));
          if (kind != RelKind::None)
            Add(attribute, kind == RelKind::Resource ? LinkRole::Resource : LinkRole::Page);
          break;
        }
        case Carries::Refresh:
          // The whole http-equiv value must equal refresh once lowered; no blanks are trimmed.
          if (Lower(ValueOf(attributes, "http-equiv")) == "refresh") AddRefresh(attribute);
          break;
        case Carries::InputSrc:
          if (Lower(ValueOf(attributes, "type")) == "image") Add(attribute, LinkRole::Resource);
          break;
      }
    }
  }

  void OnRawText(std::string_view tag, size_t offset, size_t length) override {
    if (tag == "style") AddCss(offset, length);
  }

  std::vector<FoundLink> links;

 private:
  static bool Once(uint32_t& seen, uint32_t bit) {
    if (seen & bit) return false;
    seen |= bit;
    return true;
  }

  std::string_view Raw(size_t offset, size_t length) const { return page_.substr(offset, length); }

  std::string_view ValueOf(const std::vector<HtmlAttribute>& attributes, std::string_view name) const {
    for (const HtmlAttribute& attribute : attributes)
      if (attribute.name == name) return Raw(attribute.valueOffset, attribute.valueLength);
    return {};
  }

  // Offset and length always name the raw bytes in the page, so value can be shorter than length
  // once entities are decoded. CSS text is never entity-decoded.
  void AddSpan(size_t offset, size_t length, LinkRole role, LinkContext context) {
    std::string_view raw = Raw(offset, length);
    std::string value = context == LinkContext::Css ? std::string(raw) : DecodeEntities(raw);
    links.push_back({offset, length, std::move(value), role, context});
  }

  void Add(const HtmlAttribute& attribute, LinkRole role) {
    AddSpan(attribute.valueOffset, attribute.valueLength, role, LinkContext::HtmlAttribute);
  }

  // spans_ is reused from call to call. Passing offset as the base makes FindCssLinks return page
  // positions directly.
  void AddCss(size_t offset, size_t length) {
    spans_.clear();
    FindCssLinks(Raw(offset, length), offset, spans_);
    for (const TextSpan& span : spans_)
      AddSpan(span.offset, span.length, LinkRole::Resource, LinkContext::Css);
  }

  // "a.jpg 1x, b.jpg 2x": each candidate's address runs to the next blank; a comma right
  // after it ends the candidate.
  void AddSrcset(const HtmlAttribute& attribute) {
    std::string_view value = Raw(attribute.valueOffset, attribute.valueLength);
    size_t i = 0;
    // Trace "a.jpg, b.jpg 2x": the first address stops at the blank after "a.jpg,", its comma is
    // trimmed and closes the candidate. The second runs to the blank before "2x", whose descriptor
    // is then skipped. "a.jpg,b.jpg" has no blank and so stays one address.
    while (i < value.size()) {
      while (i < value.size() && (IsSpace(value[i]) || value[i] == ',')) ++i;
      size_t start = i;
      while (i < value.size() && !IsSpace(value[i])) ++i;
      size_t end = i;
      while (end > start && value[end - 1] == ',') --end;
      if (end > start)
        AddSpan(attribute.valueOffset + start, end - start, LinkRole::Resource,
                LinkContext::HtmlAttribute);
      if (end < i) continue;  // the comma closed the candidate
      while (i < value.size() && value[i] != ',') ++i;  // its descriptors
    }
  }

  // "5; url=next.html" (the "url=" and quotes optional).
  void AddRefresh(const HtmlAttribute& attribute) {
    std::string_view value = Raw(attribute.valueOffset, attribute.valueLength);
    size_t i = 0;
    while (i < value.size() && (IsSpace(value[i]) || (value[i] >= '0' && value[i] <= '9') || value[i] == '.')) ++i;
    if (i >= value.size() || (value[i] != ';' && value[i] != ',')) return;
    ++i;
    while (i < value.size() && IsSpace(value[i])) ++i;
    // Trace "5; url=next.html": the delay ends at 1, the blank is skipped to 3, "url" and "=" move
    // i to 7, and the span is "next.html". When "url" has no "=" after it, i stays put and the
    // word is kept in the address.
    if (i + 3 <= value.size() && Lower(value.substr(i, 3)) == "url") {
      size_t at = i + 3;
      while (at < value.size() && IsSpace(value[at])) ++at;
      if (at < value.size() && value[at] == '=') {
        i = at + 1;
        while (i < value.size() && IsSpace(value[i])) ++i;
      }
    }
    size_t end = value.size();
    // An opening quote is dropped. Without its closing quote the address runs to the end, less
    // trailing blanks.
    if (i < end && (value[i] == '"' || value[i] == '\'')) {
      size_t close = value.find(value[i], i + 1);
      ++i;
      if (close != std::string_view::npos) end = close;
    }
    while (end > i && IsSpace(value[end - 1])) --end;
    if (end > i)
      AddSpan(attribute.valueOffset + i, end - i, LinkRole::Page, LinkContext::HtmlAttribute);
  }

  std::string_view page_;
  std::vector<TextSpan> spans_;
};

// Numeric references and the few named ones that occur in addresses.
bool DecodeReference(std::string_view text, size_t& i, std::string& out) {
  static const struct {
    const char* name;
    const char* text;
  } kNamed[] = {{"amp;", "&"}, {"lt;", "<"}, {"gt;", ">"}, {"quot;", "\""}, {"apos;", "'"}, {"nbsp;", "\xC2\xA0"}};
  std::string_view rest = text.substr(i + 1);
  for (const auto& named : kNamed)
    if (rest.starts_with(named.name)) {
      out += named.text;
      i += 1 + std::strlen(named.name);
      return true;
    }
  if (rest.empty() || rest[0] != '#') return false;
  size_t at = 1;
  bool hex = at < rest.size() && (rest[at] == 'x' || rest[at] == 'X');
  if (hex) ++at;
  unsigned long code = 0;
  size_t digits = 0;
  // At most eight digits, so code stays within 32 bits before the range check.
  for (; at < rest.size() && digits < 8; ++at, ++digits) {
    char c = rest[at];
    int d = c >= '0' && c <= '9' ? c - '0'
            : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                            : -1;
    if (d < 0) break;
    code = code * (hex ? 16 : 10) + d;
  }
  // Zero and values beyond Unicode are left as written text; the semicolon after digits is
  // optional.
  if (!digits || code == 0 || code > 0x10FFFF) return false;
  if (at < rest.size() && rest[at] == ';') ++at;
  // As UTF-8: an address is sent percent-encoded, whatever the page's own encoding.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  // The 1 is the "&"; at counts the bytes read after it.
  i += 1 + at;
  return true;
}

}  // namespace

std::string DecodeEntities(std::string_view value) {
  // With no "&" there is nothing to decode, and the value is copied whole.
  if (value.find('&') == std::string_view::npos) return std::string(value);
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size();) {
    // A failed decode falls through, and the "&" is copied like any other byte.
    if (value[i] == '&' && DecodeReference(value, i, out)) continue;
    out += value[i++];
  }
  return out;
}

// The sink receives every tag and raw-text block in order, so its links are in page order.
std::vector<FoundLink> FindHtmlLinks(std::string_view page) {
  LinkSink sink(page);
  TokenizeHtml(page, sink);
  return std::move(sink.links);
}

// The whole text is CSS here: the base is 0 and values are taken verbatim, with no entity
// decoding.
std::vector<FoundLink> FindStylesheetLinks(std::string_view css) {
  std::vector<TextSpan> spans;
  FindCssLinks(css, 0, spans);
  std::vector<FoundLink> links;
  links.reserve(spans.size());
  for (const TextSpan& span : spans)
    links.push_back({span.offset, span.length, std::string(css.substr(span.offset, span.length)),
                     LinkRole::Resource, LinkContext::Css});
  return links;
}

}  // namespace zanbo::mirror
