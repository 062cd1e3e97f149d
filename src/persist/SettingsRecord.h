// The settings record (setting.pkz), edited by the settings dialog and read before every job.
// On disk every byte is exclusive-ored with 0x01 and the file is written in text mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zanbo {

constexpr size_t kSaveFolderSize = 260;  // 259 bytes of path and a terminator

// Byte 0's value for the mirror layout; a reader that knows only 0 and 1 takes it as by site.
constexpr uint8_t kMirrorLayout = 2;

struct SettingsRecord {
  uint8_t classifyByType = 0;  // 1 by resource type, kMirrorLayout a mirror, anything else by site
  uint8_t threadCount = 7;     // resource downloads at once; 1..7 in force, else 7
  uint8_t closeToTray = 0;     // 1 hides the main window on close, anything else exits
  // Size bounds in base 255 (see EncodeBase255); a bound is in force only within 1..999.
  uint8_t picMaxKb[2] = {};
  uint8_t movieMaxMb[2] = {};
  uint8_t musicMaxMb[2] = {};
  uint8_t picMinKb[2] = {};
  uint8_t movieMinMb[2] = {};
  uint8_t musicMinMb[2] = {};
  // Copies of the flags of filter.pkz and allow.pkz, refreshed by ReadSettingsRecord.
  uint8_t filterEnabled = 0;
  uint8_t filterIgnoreCase = 0;
  uint8_t allowEnabled = 0;
  uint8_t allowIgnoreCase = 0;
  char saveFolder[kSaveFolderSize] = {};  // GBK, zero-terminated; empty: DefaultSaveFolder()
};
static_assert(sizeof(SettingsRecord) == 279, "setting.pkz holds exactly this record");

// The record the current job started with: ApplySettings alone writes it, at a job start.
// Everything else (the dialogs, the close box, the result command) reads its own copy with
// ReadSettingsRecord, so a running job never sees the stored record change under it.
extern SettingsRecord g_settings;

// value / 255 and value % 255; a value outside 0..999 is stored as 0 (no bound), which is
// how it would be applied anyway.
void EncodeBase255(int value, uint8_t out[2]);
int DecodeBase255(const uint8_t in[2]);

// Whether a GBK folder fits the record (259 bytes); a longer one would be cut to another
// folder, perhaps in the middle of a character.
bool FitsSaveFolder(std::string_view gbkFolder);
// The save folder cut to 259 bytes.
void SetSaveFolder(SettingsRecord& record, std::string_view gbkFolder);
std::string SaveFolder(const SettingsRecord& record);

// The record as stored: setting.pkz (defaults when it is missing or does not hold exactly
// one record), then the enabled and ignore-case flags from the
// first two bytes of filter.pkz and allow.pkz. A list file that is missing keeps the flags
// stored in setting.pkz; a filter.pkz shorter than two bytes keeps both lists' flags.
SettingsRecord ReadSettingsRecord();

// Replaces setting.pkz with the record. False when the file could not be written; the old
// file is then untouched.
bool WriteSettingsRecord(const SettingsRecord& record);

}  // namespace zanbo
