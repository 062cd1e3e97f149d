// The page queue file (urllist.txt): entries "address ETX", depth markers "N 0x07".
#pragma once

#include <string>
#include <vector>

namespace zanbo {

// True when address is neither the run's start address nor an entry of the queue file
// (a leading depth marker of an entry is ignored). Reading stops, answering false, at a
// stretch of 2,000 bytes without ETX or at an unfinished last entry.
//
// The entries are kept in memory and brought up to date from the file on every call: bytes
// appended since the last call are read on their own; a file that was replaced, cut or
// rewritten is read again whole. Safe to call from any thread.
bool IsNewPageUrl(const char* address);

// The candidates that IsNewPageUrl calls new, in their order, each once: a repeat of an
// earlier candidate counts as queued, since that one will be. Looks at the file once, so a
// page's links cost one look however many they are.
std::vector<std::string> NewPageUrls(const std::vector<std::string>& candidates);

}  // namespace zanbo
