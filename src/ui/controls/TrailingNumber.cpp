/*
 * Splits a byte string around its last run of digits, and rebuilds it with that number advanced by
 * a step.
 */
#include "ui/controls/TrailingNumber.h"

#include <cstddef>

namespace zanbo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr long long kNumberCeiling = 999'999'999'999'999'999LL;

}  // namespace

std::string NumberedText::Stepped(int step) const {
  // Without a number, the prefix holds the whole text.
  if (!number) return prefix;
  return prefix + std::to_string(*number + step) + suffix;
}

NumberedText SplitTrailingNumber(std::string_view text) {
  NumberedText split{std::string(text), std::nullopt, {}};
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(text.size());

  std::ptrdiff_t last = n - 1;
  while (last >= 7 && !IsDigit(text[last])) --last;
  if (last < 7) return split;

  std::ptrdiff_t before = last;
  while (before >= 6 && IsDigit(text[before])) --before;
  // If the digits reach down to index 6, no number is taken.
  if (before < 6) return split;

  long long value = 0;
  for (std::ptrdiff_t i = before + 1; i <= last; ++i) {
    const int digit = text[i] - '0';
    // This tests whether value*10+digit would pass the ceiling before computing it, and pins the
    // value there if so.
    value = value > (kNumberCeiling - digit) / 10 ? kNumberCeiling : value * 10 + digit;
  }
  split.prefix = std::string(text.substr(0, before + 1));
  split.number = value;
  split.suffix = std::string(text.substr(last + 1));
  return split;
}

}  // namespace zanbo
