// The busy stamp around blocking network calls, watched by the watchdog.
#pragma once

#include "crawl/CrawlState.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace zanbo {

// Sets the stamp for the life of the object. A terminated thread no longer touches the
// record: after the watchdog abandoned it, the record may belong to a new thread.
class BusyStamp {
 public:
  explicit BusyStamp(ThreadSlot& slot) : slot_(slot) {
    RunEffect([this] { slot_.busySince = NowSeconds(); });
  }
  ~BusyStamp() {
    RunEffect([this] { slot_.busySince = 0; });
  }
  BusyStamp(const BusyStamp&) = delete;
  BusyStamp& operator=(const BusyStamp&) = delete;

 private:
  ThreadSlot& slot_;
};

}  // namespace zanbo
