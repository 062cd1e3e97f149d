// One address per page: "./" and "../" segments are taken out of an address's path (RFC
// 3986, 5.2.4), so links that climb down and back up a tree name the page they reach.
#pragma once

namespace zanbo {

// Removes the dot segments of the path of an http:// or https:// address held in a
// zero-terminated buffer, in place; the host, query and fragment stay as they are, and an
// address of another form is left alone. A ".." at the root stays at the root. Linear in
// the address's length.
void RemoveDotSegments(char* address);

}  // namespace zanbo
