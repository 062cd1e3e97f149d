/*
 * Wraps the calendar clock, local-time strftime formatting and a sleep that waits in slices of at
 * most 20 ms toward a steady-clock deadline, so a cancelled thread wakes within one slice.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/Thread.h"

namespace zanbo {

int32_t NowSeconds() { return static_cast<int32_t>(std::time(nullptr)); }

std::string FormatLocalTime(std::string_view format, int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[256];
  // strftime returns 0 when the text would not fit in 256 bytes, so an over-long result comes back
  // empty.
  size_t n = std::strftime(buf, sizeof buf, std::string(format).c_str(), &tm);
  return std::string(buf, n);
}

void SleepMs(int ms) {
  using namespace std::chrono;
  auto end = steady_clock::now() + milliseconds(ms);
  while (!CurrentThreadCancelled()) {
    auto left = end - steady_clock::now();
    if (left <= steady_clock::duration::zero()) return;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(left, milliseconds(20)));
  }
}

}  // namespace zanbo
