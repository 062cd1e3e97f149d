// An address dropped on the floating window, put into the page queue file (urllist.txt).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zanbo {

// The longest address a drop queues: the entry, with the depth marker a new queue file
// starts with and its ETX, must end within the 2,000-byte window the queue's readers look
// at, or every entry behind it would be lost to them.
inline constexpr size_t kMaxDroppedAddress = 1997;

// The address in a dropped text: its first line that holds anything, without control bytes
// (an ETX or 0x07 would split the entry or forge a depth marker) and without the blanks
// around it. Empty when no line holds anything.
std::string DroppedAddress(std::string_view gbkText);

enum class DropResult {
  Queued,      // appended to the queue file (created with the depth-1 marker if missing)
  Empty,       // nothing to queue
  TooLong,     // longer than kMaxDroppedAddress: refused, nothing written
  Duplicate,   // the run's start address or already queued: nothing written
  NotWritten,  // the queue file could not be written
};

// Queues DroppedAddress(gbkText) unless one of the refusals above applies. Takes no lock:
// crawl threads may append to the same file meanwhile, each write whole.
DropResult QueueDroppedText(std::string_view gbkText);

}  // namespace zanbo
