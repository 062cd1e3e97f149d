#include "mirror/CssLinks.h"

#include <cstring>

namespace zanbo::mirror {
namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool MatchesNoCase(std::string_view text, size_t at, const char* word) {
  size_t n = std::strlen(word);
  if (at + n > text.size()) return false;
  for (size_t k = 0; k < n; ++k) {
    unsigned char c = text[at + k];
    if ((c >= 'A' && c <= 'Z' ? c | 0x20 : c) != static_cast<unsigned char>(word[k])) return false;
  }
  return true;
}

size_t SkipSpaces(std::string_view css, size_t i) {
  while (i < css.size() && IsSpace(css[i])) ++i;
  return i;
}

// A quoted string at i (its quote at css[i]): the span inside, and where scanning goes on.
size_t QuotedString(std::string_view css, size_t i, TextSpan& span) {
  // A string also ends at a line break, as CSS reads an unclosed one.
  const char stops[] = {css[i], '\n', '\0'};
  size_t end = css.find_first_of(stops, i + 1);
  if (end == std::string_view::npos) end = css.size();
  span = {i + 1, end - i - 1};
  return end + 1;
}

}  // namespace

void FindCssLinks(std::string_view css, size_t base, std::vector<TextSpan>& out) {
  size_t i = 0;
  while (i < css.size()) {
    unsigned char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      size_t end = css.find("*/", i + 2);
      i = end == std::string_view::npos ? css.size() : end + 2;
    } else if ((c == 'u' || c == 'U') && MatchesNoCase(css, i, "url(")) {
      size_t at = SkipSpaces(css, i + 4);
      TextSpan span;
      if (at < css.size() && (css[at] == '"' || css[at] == '\'')) {
        i = QuotedString(css, at, span);
      } else {
        size_t end = css.find(')', at);
        if (end == std::string_view::npos) end = css.size();
        size_t last = end;
        while (last > at && IsSpace(css[last - 1])) --last;
        span = {at, last - at};
        i = end;
      }
      if (span.length) out.push_back({span.offset + base, span.length});
    } else if (c == '@' && MatchesNoCase(css, i, "@import")) {
      size_t at = SkipSpaces(css, i + 7);
      i = at;
      if (at < css.size() && (css[at] == '"' || css[at] == '\'')) {
        TextSpan span;
        i = QuotedString(css, at, span);
        if (span.length) out.push_back({span.offset + base, span.length});
      }
    } else if (c == '"' || c == '\'') {
      // A string that is not an address: "url(" inside it is text.
      TextSpan ignored;
      i = QuotedString(css, i, ignored);
    } else {
      ++i;
    }
  }
}

}  // namespace zanbo::mirror
