// Our own settings, which the 279-byte setting.pkz cannot hold. They live in config.ini as
// "name=value" lines after the window-state record; a file holding only default values is
// the record alone, byte for byte.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "crawl/JobTimings.h"

namespace zanbo {

// The most that may follow the record; more is no longer ours.
constexpr size_t kOwnSettingsMaxSize = 512;

// The pace of the window's runs; the next run takes it up.
extern std::atomic<JobPace> g_jobPace;

void ResetOwnSettings();
// The lines, empty when every setting has its default.
std::string EncodeOwnSettings();
// Takes the settings from the data after the record. False, with nothing changed, when it
// holds anything but our lines (unknown names of ours are skipped, for later versions).
bool DecodeOwnSettings(std::string_view data);

}  // namespace zanbo
