// urllist.txt as the user's address list for batch and timed runs: the address-list dialog
// rewrites it, the floating window's drop and the command line add to it, and StartBatchRun
// (jobs/JobController.h) runs it. The bytes: the depth marker "1" 0x07, then each address
// followed by ETX, with no line feeds. (The crawl's own page queue appends to the same file
// through crawl/PageQueue.h.)
//
// Plain file work with no shared state: callable from any thread, but the list must not be
// changed while a run reads it (callers check g_jobRunning, as StartBatchRun's callers do).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zanbo {

// The longest address an entry holds. A longer one is refused, never cut: a cut address is
// a different address.
constexpr size_t kMaxListEntryBytes = 511;

// An address as an entry stores it: its control bytes (0x00 to 0x1F and 0x7F) dropped, as
// browsers drop line breaks inside an address. An ETX or 0x07 would otherwise split the
// entry or forge a depth marker.
std::string ListEntryOf(std::string_view gbkAddress);

// Whether the address fits an entry once its control bytes are dropped.
bool FitsListEntry(std::string_view gbkAddress);

enum class ListWrite {
  Written,
  TooLong,  // an address longer than kMaxListEntryBytes: nothing was written
  Empty,    // (AppendToUrlList) nothing but spaces is left: nothing was written
  Failed,   // the file could not be written; the old list is untouched
};

struct ListWriteResult {
  ListWrite status = ListWrite::Written;
  size_t index = 0;  // with TooLong: the position of the first address that is too long
};

// Replaces the list with these addresses (GBK), in order. Addresses that are empty or blank
// once their control bytes are dropped are left out: no run could use them.
// Written beside the list and renamed over it.
ListWriteResult WriteUrlList(const std::string& gbkPath,
                             const std::vector<std::string>& gbkAddresses);

// Adds one address at the end; a missing list is created with the marker "1" 0x07 first.
ListWrite AppendToUrlList(const std::string& gbkPath, std::string_view gbkAddress);

struct ListEntry {
  int depth = 0;  // of the last depth marker before the entry, 0 before any
  std::string address;
};

// The entries in file order; bytes after the last ETX are no entry. A missing file gives
// none.
std::vector<ListEntry> ReadUrlList(const std::string& gbkPath);

}  // namespace zanbo
