// Matching of zero-terminated GBK texts against ETX-separated pattern lists. Only the 26
// ASCII letters are folded for case; every other byte matches only itself.
#pragma once

namespace zanbo {

// 0 when text or list is null or empty or no pattern matches at the start of text;
// otherwise, for the first matching pattern in list order, its length when text goes on
// after it and -1 when text ends exactly there.
int StartsWithAny(const char* text, const char* list);

// The earliest position in text where any pattern of list occurs (on a tie the pattern
// earlier in the list wins), or null. Stores the matched pattern's length in *length when a
// match is found and length is given. Runs in time linear in the distance to the match, so
// a scan that calls it repeatedly from just after each match is linear in the text.
const char* FindAny(const char* text, const char* list, int* length = nullptr);
inline char* FindAny(char* text, const char* list, int* length = nullptr) {
  return const_cast<char*>(FindAny(static_cast<const char*>(text), list, length));
}

// The first position of pattern in text under ASCII case folding, or null.
const char* FindNoCase(const char* text, const char* pattern);

}  // namespace zanbo
