// The timed download's list while the user runs a job of their own. An interactive run queues
// its page links in urllist.txt, the file that also holds the schedule's list, so the list
// waits beside it ("urllist.txt.schedule") for that run and comes back when it ends.
// Called between runs (window's thread) and at a run's end (the thread that ends it).
#pragma once

namespace zanbo {

// Before an interactive run: when a timed download is scheduled, its list (if any) is moved
// aside. True when a schedule is set, so the run must restore it.
bool SetScheduleListAside();

// The list set aside goes back to urllist.txt, replacing whatever the run left there; false
// when none was set aside. At start-up it brings back a list whose run the program's end cut
// short.
bool RestoreScheduleList();

}  // namespace zanbo
