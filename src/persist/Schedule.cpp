/*
 * Defines the schedule globals, starting with no schedule and the minimum interval.
 */
#include "persist/Schedule.h"

namespace zanbo {

std::atomic<int32_t> g_repeatCount{kNoSchedule};
std::atomic<int32_t> g_repeatInterval{kMinRepeatInterval};
std::atomic<bool> g_timedStarted{false};

}  // namespace zanbo
