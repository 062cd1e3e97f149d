#include "crawl/TextMatch.h"

#include <cstring>

namespace zanbo {

PatternList::PatternList(const char* list) {
  const char* p = list ? list : "";
  while (*p && count_ < kMaxPatterns) {
    const char* begin = p++;
    while (*p && *p != '\x03') ++p;
    patterns_[count_++] = {begin, static_cast<int>(p - begin)};
    unsigned char first = *begin;
    firstByte_[first] = true;
    if (first >= 'a' && first <= 'z') firstByte_[first - 32] = true;
    if (first >= 'A' && first <= 'Z') firstByte_[first + 32] = true;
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
