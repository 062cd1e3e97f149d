// The page queue file (urllist.txt): entries "address ETX", depth markers "N 0x07".
#pragma once

#include <string>
#include <vector>

#include "crawl/CrawlState.h"

namespace zanbo {

// The most bytes one entry can take in the file: a depth marker (up to ten digits and its
// 0x07), the longest address the crawl keeps, and its ETX. Every reader of the queue looks
// this far for an entry's ETX, so no entry the crawl wrote can stop the reading.
constexpr size_t kQueueEntryWindow = 11 + (kUrlSize - 1) + 1;

// True when address is neither the run's start address nor an entry of the queue file
// (a leading depth marker of an entry is ignored). Reading stops, answering false, at a
// stretch of kQueueEntryWindow bytes without ETX or at an unfinished last entry.
//
// The entries are kept in memory and brought up to date from the file on every call: bytes
// appended since the last call are read on their own; a file whose earlier bytes changed in
// any way (replaced, cut, rewritten) is read again whole. Safe to call from any thread.
bool IsNewPageUrl(const char* address);

// The candidates that IsNewPageUrl calls new, in their order, each once: a repeat of an
// earlier candidate counts as queued, since that one will be. Looks at the file once, so a
// page's links cost one look however many they are.
std::vector<std::string> NewPageUrls(const std::vector<std::string>& candidates);

}  // namespace zanbo
