// Links that the crawl never fetches: those of a scheme other than http and https
// ("mailto:", "javascript:", "ftp://", "data:"...). They are left in a saved page as they
// are, and neither queued nor downloaded.
#pragma once

#include <string_view>

namespace zanbo {

// True when the link begins with a scheme (a letter, then letters, digits, "+", "-" or ".",
// then ":") other than http and https, in any case.
bool NamesOtherScheme(std::string_view link);

// True when a link that the resource scan found by the extension at its end is a resource
// to fetch: not of another scheme, and the extension not inside a fragment
// ("p.html#mod.zip" is a place in a page).
bool IsResourceLink(std::string_view linkToExtensionEnd);

}  // namespace zanbo
