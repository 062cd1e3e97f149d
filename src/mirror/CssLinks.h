// The addresses a stylesheet names: url(...) and @import "...", with their positions.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zanbo::mirror {

struct TextSpan {
  size_t offset = 0;  // in the text given (plus the caller's base offset)
  size_t length = 0;
};

// Appends the span of every address in css (quotes and blanks around it excluded), each
// offset plus base. Comments are skipped; an empty url() is not an address. Linear.
void FindCssLinks(std::string_view css, size_t base, std::vector<TextSpan>& out);

}  // namespace zanbo::mirror
