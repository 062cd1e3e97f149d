// The busy stamp around blocking network calls, watched by the watchdog.
#pragma once

#include "crawl/CrawlState.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace zanbo {

// Sets the stamp for the life of the object. A terminated thread no longer touches the
// record: after the watchdog abandoned it, the record may belong to a new thread. Bytes a
// read brought are counted under the same effect, so counting takes no lock of its own.
class BusyStamp {
 public:
  explicit BusyStamp(ThreadSlot& slot) : slot_(slot) {
    RunEffect([this] { slot_.busySince = NowSeconds(); });
  }
  ~BusyStamp() {
    RunEffect([this] {
      slot_.busySince = 0;
      if (received_ > 0) g_bytesReceived.fetch_add(received_, std::memory_order_relaxed);
    });
  }

  // The result of the read made under this stamp; a failed read (< 0) counts nothing.
  long Received(long got) {
    received_ = got;
    return got;
  }
  BusyStamp(const BusyStamp&) = delete;
  BusyStamp& operator=(const BusyStamp&) = delete;

 private:
  ThreadSlot& slot_;
  long received_ = 0;
};

}  // namespace zanbo
