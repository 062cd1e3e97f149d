#include "crawl/TextMatch.h"

#include <cstring>

namespace zanbo {

namespace {

// Marks bit in the entries of byte c in both its cases.
void MarkBothCases(uint32_t* table, unsigned char c, uint32_t bit) {
  table[c] |= bit;
  if (c >= 'a' && c <= 'z') table[c - 32] |= bit;
  if (c >= 'A' && c <= 'Z') table[c + 32] |= bit;
}

}  // namespace

PatternList::PatternList(const char* list) {
  const char* p = list ? list : "";
  while (*p && count_ < kMaxPatterns) {
    const char* begin = p++;
    while (*p && *p != '\x03') ++p;
    const uint32_t bit = uint32_t{1} << count_;
    patterns_[count_++] = {begin, static_cast<int>(p - begin)};
    MarkBothCases(byFirst_, begin[0], bit);
    if (p - begin == 1) {
      for (uint32_t& entry : bySecond_) entry |= bit;
    } else {
      MarkBothCases(bySecond_, begin[1], bit);
    }
    if (*p) ++p;
  }
  for (int i = 0; i < count_; ++i) {
    unsigned char first = patterns_[i].begin[0];
    bool caseless = !((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
    if (!caseless || (i > 0 && first != static_cast<unsigned char>(patterns_[0].begin[0]))) {
      commonFirst_ = -1;
      break;
    }
    commonFirst_ = first;
  }
}

int StartsWithAny(const char* text, const PatternList& list) {
  if (!text || !*text) return 0;
  int n = list.MatchAt(text);
  return n == 0 ? 0 : text[n] ? n : -1;
}

int StartsWithAny(const char* text, const char* list) {
  if (!text || !*text || !list || !*list) return 0;
  return StartsWithAny(text, PatternList(list));
}

const char* FindAny(const char* text, const PatternList& list, int* length) {
  if (!text) return nullptr;
  if (list.CommonFirstByte() > 0) {
    for (const char* t = std::strchr(text, list.CommonFirstByte()); t;
         t = std::strchr(t + 1, list.CommonFirstByte())) {
      if (int n = list.MatchAt(t)) {
        if (length) *length = n;
        return t;
      }
    }
    return nullptr;
  }
  // One pass: the first position where some pattern matches is the earliest occurrence of
  // all of them, and MatchAt tries the patterns in list order, which settles ties.
  for (const char* t = text; *t; ++t) {
    if (int n = list.MatchAt(t)) {
      if (length) *length = n;
      return t;
    }
  }
  return nullptr;
}

const char* FindAny(const char* text, const char* list, int* length) {
  if (!text || !*text || !list || !*list) return nullptr;
  return FindAny(text, PatternList(list), length);
}

const char* FindNoCase(const char* text, const char* pattern) {
  if (!text || !pattern || !*text || !*pattern) return nullptr;
  PatternList single(pattern);  // a pattern holds no ETX here: a keyword is one pattern
  for (const char* t = text; *t; ++t)
    if (single.MatchAt(t)) return t;
  return nullptr;
}

}  // namespace zanbo
