// An address dropped on the floating window, added to the address list urllist.txt.
#pragma once

#include <string>
#include <string_view>

namespace zanbo {

// The address in a dropped text: its first line that holds anything, as a list entry stores
// it (control bytes dropped) and without the blanks around it. A selection of several lines
// gives its first address only. Empty when no line holds anything.
std::string DroppedAddress(std::string_view gbkText);

// An address of the web: http or https, or no scheme at all (a bare host name is taken as
// http; "host:8080" is a host and its port). file:, mailto: and the like are not.
bool IsWebAddress(std::string_view gbkAddress);

enum class DropResult {
  Queued,      // appended to the list (created with the depth-1 marker if missing)
  Empty,       // nothing to queue
  NotWeb,      // not a web address (IsWebAddress): nothing written
  TooLong,     // longer than a list entry holds: refused, nothing written
  Duplicate,   // the run's start address or already queued: nothing written
  NotWritten,  // the list could not be written
};

// Queues DroppedAddress(gbkText) unless one of the refusals above applies. Takes no lock:
// crawl threads may append to the same file meanwhile, each write whole.
DropResult QueueDroppedText(std::string_view gbkText);

}  // namespace zanbo
