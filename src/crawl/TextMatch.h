// Matching of zero-terminated GBK texts against ETX-separated pattern lists. Only the 26
// ASCII letters are folded for case; every other byte matches only itself.
#pragma once

#include <bit>
#include <cstdint>

namespace zanbo {

// A pattern list prepared for matching: its patterns and the bytes they can begin with.
// A separator at the start of a pattern is that pattern's first byte.
class PatternList {
 public:
  static constexpr int kMaxPatterns = 32;

  explicit PatternList(const char* list);

  bool Empty() const { return count_ == 0; }
  // The one byte every pattern begins with, when there is one and case does not matter
  // for it (".jpg", ".gif", ...): a scan can then jump from one such byte to the next.
  int CommonFirstByte() const { return commonFirst_; }
  // Length of the first pattern in list order that text begins with, or 0. Only the
  // patterns whose first two bytes fit are compared: a scan calls this at every candidate
  // byte, and most candidates share no more than a byte with any pattern.
  int MatchAt(const char* text) const {
    uint32_t candidates = byFirst_[static_cast<unsigned char>(text[0])];
    if (!candidates) return 0;  // text[0] is then no terminator, so text[1] may be read
    candidates &= bySecond_[static_cast<unsigned char>(text[1])];
    for (; candidates; candidates &= candidates - 1) {
      const Pattern& p = patterns_[std::countr_zero(candidates)];
      if (Matches(text, p.begin, p.length)) return p.length;
    }
    return 0;
  }

 private:
  static unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
  // text is zero-terminated: its terminator never equals a pattern byte, so the comparison
  // stops there and never reads past it.
  static bool Matches(const char* text, const char* pattern, int n) {
    for (int i = 0; i < n; ++i)
      if (Fold(text[i]) != Fold(pattern[i])) return false;
    return true;
  }

  struct Pattern {
    const char* begin;
    int length;
  };
  Pattern patterns_[kMaxPatterns];
  int count_ = 0;
  int commonFirst_ = -1;
  // Bit i is set where pattern i may have this byte first (second); a one-byte pattern has
  // every second byte.
  uint32_t byFirst_[256] = {};
  uint32_t bySecond_[256] = {};
};

// 0 when text or list is null or empty or no pattern matches at the start of text;
// otherwise, for the first matching pattern in list order, its length when text goes on
// after it and -1 when text ends exactly there.
int StartsWithAny(const char* text, const PatternList& list);
int StartsWithAny(const char* text, const char* list);

// The earliest position in text where any pattern of list occurs (on a tie the pattern
// earlier in the list wins), or null. Stores the matched pattern's length in *length when a
// match is found and length is given. Runs in time linear in the distance to the match, so
// a scan that calls it repeatedly from just after each match is linear in the text.
const char* FindAny(const char* text, const PatternList& list, int* length = nullptr);
const char* FindAny(const char* text, const char* list, int* length = nullptr);
inline char* FindAny(char* text, const PatternList& list, int* length = nullptr) {
  return const_cast<char*>(FindAny(static_cast<const char*>(text), list, length));
}

// The first position of pattern in text under ASCII case folding, or null.
const char* FindNoCase(const char* text, const char* pattern);

}  // namespace zanbo
