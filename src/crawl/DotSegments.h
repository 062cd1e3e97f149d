// One address per page: "./" and "../" segments are taken out of an address's path (RFC
// 3986, 5.2.4), so links that climb down and back up a tree name the page they reach.
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

// Removes the dot segments of the path of an http:// or https:// address held in a
// zero-terminated buffer, in place; the host, query and fragment stay as they are, and an
// address of another form is left alone. A ".." at the root stays at the root. Linear in
// the address's length.
void RemoveDotSegments(char* address);

// The same for an address's path alone ("/a/./b/../c" gives "/a/c"); a path that does not
// begin with "/" is returned as it is.
std::string WithoutDotSegments(std::string_view path);

}  // namespace zanbo
