// An auto-reset event: Set releases one waiter (or the next Wait), then resets itself.
#pragma once

#include <condition_variable>
#include <mutex>

namespace zanbo {

class AutoResetEvent {
 public:
  void Set();
  void Reset();
  // True when the event was signalled within timeoutMs; the event is reset by the wait.
  bool Wait(int timeoutMs);

 private:
  std::mutex mutex_;
  std::condition_variable signalled_;
  bool set_ = false;
};

}  // namespace zanbo
