// The calendar clock in whole seconds, local-time formatting and sleeping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zanbo {

int32_t NowSeconds();
// strftime of the local time; the format may hold GBK bytes, which are copied as they are.
std::string FormatLocalTime(std::string_view format, int64_t seconds);
// Sleeps, waking early when the calling worker thread is terminated.
void SleepMs(int ms);

}  // namespace zanbo
