// history.ini: the addresses started, each ended by an ETX, most recent first, at most 100.
// Entries compare exactly, with case.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace zanbo {

class GrabberWindow;

constexpr int kHistoryMaxEntries = 100;
constexpr size_t kRecentAddressCount = 8;

// Called when an address already in the history is to be downloaded again, after the
// question (if any) and before the history is rewritten: job start clears the old site
// folder here.
using RedownloadHook = std::function<void(std::string_view address)>;

// Who starts a job: the user (Start) or a batch or timed run of the address list.
enum class StartedBy { User, List };

// Puts the address at the front of the history, dropping its older copy and any entry past
// the 100th. An address found there is downloaded again only when the owner's Yes/No
// question is answered Yes. The user is always asked; a list run is asked only while no
// timed download is scheduled, since timed runs go on unattended.
// Returns false when the user declined (the history is then unchanged), and for an empty
// address; true otherwise, also when the files cannot be read or written. A history found
// damaged (an entry without an ETX within 2,000 bytes) is replaced by the new address alone.
bool RecordHistory(GrabberWindow& owner, std::string_view address, StartedBy startedBy,
                   const RedownloadHook& onRedownload);

// Fills the address box's list with the 8 most recent addresses, newest first; an empty
// list when there is no history.
void RefreshRecentAddresses(GrabberWindow& window);

}  // namespace zanbo
