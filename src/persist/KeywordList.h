// The filter and allow keyword lists (filter.pkz, allow.pkz) as the filter-list dialog edits
// them: "1" or "0" for enabled, "1" or "0" for ignore case, then each keyword and an ETX.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zanbo {

constexpr size_t kKeywordWindow = 256;  // a keyword is shorter than this
constexpr int kKeywordsTested = 8;      // only the first keywords of a list take part

struct KeywordList {
  bool enabled = false;
  bool ignoreCase = false;
  std::vector<std::string> keywords;  // GBK, in file order
};

enum class KeywordListFound {
  Missing,   // the dialog shows the list empty, unchecked and enabled
  TooShort,  // fewer than the two flag bytes: nothing is loaded (for filter.pkz, nor the
             // allow list)
  Loaded,
};

struct KeywordListFile {
  KeywordListFound found = KeywordListFound::Missing;
  KeywordList list;
  bool damaged = false;  // bytes without an ETX within 256 bytes ended the reading
};

// Keywords are read up to the end of the file or up to one that has no ETX within 256
// bytes, whichever comes first; what precedes stays loaded.
KeywordListFile ReadKeywordList(std::string_view gbkPath);

// Writes the flags and every keyword shorter than 256 bytes with its ETX; longer keywords,
// and keywords holding an ETX (which would split them), are left out. The file is written
// beside the list and renamed over it, so on failure (false) the old list is untouched.
bool WriteKeywordList(std::string_view gbkPath, const KeywordList& list);

}  // namespace zanbo
