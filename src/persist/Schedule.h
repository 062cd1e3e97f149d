// The timed-download schedule, kept in the window state across program runs. Set by the
// address-list dialog and the schedule timer on the window's thread; read by job start and
// changed by job completion on worker threads, hence atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace zanbo {

constexpr int32_t kNoSchedule = -2;
constexpr int32_t kRepeatWithoutEnd = -1;
constexpr int32_t kMinRepeatInterval = 60;

extern std::atomic<int32_t> g_repeatCount;     // kNoSchedule, kRepeatWithoutEnd or runs left
extern std::atomic<int32_t> g_repeatInterval;  // seconds between two timed runs
extern std::atomic<bool> g_timedStarted;       // the schedule has had its first tick

}  // namespace zanbo
