// The numbering rule of the address list's fill drag: an address is split around the
// last run of digits it carries, and each row dragged over gets that number plus its
// distance from the start row. Qt-free, on GBK byte strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zanbo {

struct NumberedText {
  std::string prefix;               // everything before the number (the whole text without one)
  std::optional<long long> number;  // empty when the text carries no usable number
  std::string suffix;               // everything after the number

  // The text for the row `step` rows below the dragged one; the number is printed without
  // leading zeros, so "p007" dragged one row gives "p8". Without a number: the text itself.
  std::string Stepped(int step) const;
};

// The number is the last run of digits that ends at index 7 or later and starts after
// index 6, so the "//" of "http://" always stays in the prefix. Runs longer than 18 digits
// saturate instead of overflowing.
NumberedText SplitTrailingNumber(std::string_view text);

}  // namespace zanbo
