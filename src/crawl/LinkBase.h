// Links resolved against an address other than the page's: a stylesheet's own links name
// files relative to the stylesheet.
#pragma once

#include <string>

namespace zanbo {

// The absolute address that link names when read in the document at base (an http:// or
// https:// address), without dot segments. An absolute link, a link of another scheme, or
// any link when base is no such address, is returned as it is.
std::string ResolveAgainst(const std::string& link, const std::string& base);

}  // namespace zanbo
