#include "crawl/TextMatch.h"

#include <cstring>

namespace zanbo {
namespace {

constexpr char kEtx = '\x03';
constexpr int kMaxPatterns = 32;

inline unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Compares n bytes of the pattern with text, which must be at least as long (checked by
// the caller through the terminator: a text byte of 0 never equals a pattern byte).
inline bool MatchesAt(const char* text, const char* pattern, int n) {
  for (int i = 0; i < n; ++i)
    if (Fold(text[i]) != Fold(pattern[i])) return false;
  return true;
}

struct Pattern {
  const char* begin;
  int length;
};

// Splits a list: a separator at the start of a pattern is that pattern's first byte.
int ParseList(const char* list, Pattern* out) {
  int count = 0;
  const char* p = list;
  while (*p && count < kMaxPatterns) {
    const char* begin = p++;
    while (*p && *p != kEtx) ++p;
    out[count++] = {begin, static_cast<int>(p - begin)};
    if (*p == kEtx) ++p;
  }
  return count;
}

}  // namespace

int StartsWithAny(const char* text, const char* list) {
  if (!text || !list || !*text || !*list) return 0;
  Pattern patterns[kMaxPatterns];
  int count = ParseList(list, patterns);
  for (int i = 0; i < count; ++i) {
    const Pattern& p = patterns[i];
    if (MatchesAt(text, p.begin, p.length)) return text[p.length] ? p.length : -1;
  }
  return 0;
}

const char* FindAny(const char* text, const char* list, int* length) {
  if (!text || !list || !*text || !*list) return nullptr;
  Pattern patterns[kMaxPatterns];
  int count = ParseList(list, patterns);
  bool firstByte[256] = {};
  for (int i = 0; i < count; ++i) {
    unsigned char c = patterns[i].begin[0];
    firstByte[c] = true;
    firstByte[c >= 'a' && c <= 'z' ? c - 32 : Fold(c)] = true;
  }
  // One pass over the text: the first position where some pattern matches is the earliest
  // occurrence of all of them, and testing the patterns in list order settles ties.
  for (const char* t = text; *t; ++t) {
    if (!firstByte[static_cast<unsigned char>(*t)]) continue;
    for (int i = 0; i < count; ++i) {
      if (MatchesAt(t, patterns[i].begin, patterns[i].length)) {
        if (length) *length = patterns[i].length;
        return t;
      }
    }
  }
  return nullptr;
}

const char* FindNoCase(const char* text, const char* pattern) {
  if (!text || !pattern || !*text || !*pattern) return nullptr;
  int n = static_cast<int>(std::strlen(pattern));
  for (const char* t = text; *t; ++t)
    if (MatchesAt(t, pattern, n)) return t;
  return nullptr;
}

}  // namespace zanbo
