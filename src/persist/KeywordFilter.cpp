#include "persist/KeywordFilter.h"

#include <cstring>
#include <string>

#include "crawl/TextMatch.h"
#include "persist/DataPaths.h"
#include "persist/EtxEntryReader.h"
#include "persist/KeywordList.h"
#include "persist/SettingsRecord.h"

namespace zanbo {

namespace {

enum class Scan { Matched, NoMatch, Unterminated, NoFile };

// The first 8 keywords of a list file against the address. Address and keyword compare as
// zero-terminated texts, so a keyword holding a zero byte ends there. An empty keyword is
// found in every address by the exact test but in none when case is ignored.
Scan ScanKeywords(const std::string& path, const std::string& address, bool ignoreCase) {
  EtxEntryReader reader(path, kKeywordWindow, 2);
  if (!reader.IsOpen()) return Scan::NoFile;
  for (int tested = 0; tested < kKeywordsTested; ++tested) {
    EtxEntryReader::Step step = reader.Next();
    if (step == EtxEntryReader::Step::End) return Scan::NoMatch;
    if (step == EtxEntryReader::Step::Unterminated) return Scan::Unterminated;
    const char* keyword = reader.entry().c_str();
    bool found = ignoreCase ? FindNoCase(address.c_str(), keyword) != nullptr
                            : std::strstr(address.c_str(), keyword) != nullptr;
    if (found) return Scan::Matched;
  }
  return Scan::NoMatch;
}

}  // namespace

bool PassesFilterList(std::string_view address) {
  if (g_settings.filterEnabled == 0) return true;
  if (address.empty()) return false;
  return ScanKeywords(g_filterPath, std::string(address), g_settings.filterIgnoreCase == 1) !=
         Scan::Matched;
}

bool PassesAllowList(std::string_view address) {
  if (g_settings.allowEnabled == 0) return true;
  if (address.empty()) return false;
  Scan scan = ScanKeywords(g_allowPath, std::string(address), g_settings.allowIgnoreCase == 1);
  return scan == Scan::Matched || scan == Scan::Unterminated;
}

}  // namespace zanbo
