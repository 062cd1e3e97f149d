// Bringing the saved settings into force for the crawl.
#pragma once

namespace zanbo {

// Reads the settings afresh (ReadSettingsRecord) and sets the crawl's copies: the save
// layout, the thread count, the six size bounds and the save root. Runs between jobs only,
// since the crawl threads read those copies without a lock.
void ApplySettings();

}  // namespace zanbo
