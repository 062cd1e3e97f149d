// Bringing the saved settings into force for the crawl.
#pragma once

#include <string>

#include "persist/SettingsRecord.h"

namespace zanbo {

// Reads the settings afresh into g_settings and sets the crawl's copies: the save layout, the
// thread count, the six size bounds and the save root. Runs at a job start only, since the
// crawl threads read those copies without a lock.
void ApplySettings();

// The folder everything is saved under for these settings: the stored folder without one
// trailing "/", or DefaultSaveFolder() when none is stored.
std::string SaveRootOf(const SettingsRecord& settings);

}  // namespace zanbo
