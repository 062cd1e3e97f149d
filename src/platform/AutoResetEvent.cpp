/*
 * A mutex-guarded flag and a condition variable; Set raises the flag and wakes one waiter.
 */
#include "platform/AutoResetEvent.h"

#include <chrono>

namespace zanbo {

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  signalled_.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool AutoResetEvent::Wait(int timeoutMs) {
  std::unique_lock lock(mutex_);
  if (!signalled_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; }))
    return false;
  // Clearing the flag here is what makes one Set release only one Wait.
  set_ = false;
  return true;
}

}  // namespace zanbo
