/*
 * Decides from a link's leading characters whether it names a scheme other than http or https, and
 * whether a resource-scan match is fetchable.
 */
#include "crawl/LinkScheme.h"

namespace zanbo {
namespace {

// Setting bit 0x20 folds ASCII upper case to lower, so one range test covers both.
bool IsAlpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool IsSchemeChar(unsigned char c) {
  return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool EqualsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) | 0x20) != static_cast<unsigned char>(lower[i]))
      return false;
  return true;
}

}  // namespace

bool NamesOtherScheme(std::string_view link) {
  if (link.empty() || !IsAlpha(link[0])) return false;
  size_t colon = 1;
  while (colon < link.size() && IsSchemeChar(link[colon])) ++colon;
  // A link such as p.htm?x:y meets a non-scheme character before its colon, so it has no scheme.
  if (colon == link.size() || link[colon] != ':') return false;
  std::string_view scheme = link.substr(0, colon);
  return !EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https");
}

bool IsResourceLink(std::string_view link) {
  // A '#' anywhere before the extension puts the match inside a fragment.
  return !NamesOtherScheme(link) && link.find('#') == std::string_view::npos;
}

}  // namespace zanbo
