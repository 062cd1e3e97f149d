#include "persist/SettingsRecord.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "persist/DataPaths.h"
#include "persist/TextRecord.h"
#include "platform/TextFile.h"

namespace zanbo {

SettingsRecord g_settings;

namespace {

constexpr uint8_t kStoredMask = 0x01;

// The two flag bytes at the start of a list file; nullopt when fewer can be read.
std::optional<std::pair<bool, bool>> ListFlags(const std::string& path, bool* exists) {
  File file(path, File::Mode::Read, false);
  *exists = file.IsOpen();
  char flags[2];
  if (!file.IsOpen() || file.Read(flags, 2) != 2) return std::nullopt;
  return std::pair(flags[0] == '1', flags[1] == '1');
}

}  // namespace

void EncodeBase255(int value, uint8_t out[2]) {
  if (value < 0 || value > 999) value = 0;
  out[0] = static_cast<uint8_t>(value / 255);
  out[1] = static_cast<uint8_t>(value % 255);
}

int DecodeBase255(const uint8_t in[2]) { return in[0] * 255 + in[1]; }

void SetSaveFolder(SettingsRecord& record, std::string_view gbkFolder) {
  std::memset(record.saveFolder, 0, kSaveFolderSize);
  std::memcpy(record.saveFolder, gbkFolder.data(), std::min(gbkFolder.size(), kSaveFolderSize - 1));
}

std::string SaveFolder(const SettingsRecord& record) {
  return std::string(record.saveFolder, strnlen(record.saveFolder, kSaveFolderSize));
}

bool FitsSaveFolder(std::string_view gbkFolder) { return gbkFolder.size() < kSaveFolderSize; }

SettingsRecord ReadSettingsRecord() {
  SettingsRecord settings;
  std::optional<TextRecord> stored = ReadTextRecord(g_settingsPath, sizeof(SettingsRecord));
  // A file that does not hold exactly one record is damaged: the defaults stand. (Reading a
  // short one as if the missing bytes were stored zeros would mean one download thread,
  // size bounds of 256 and a save folder of control bytes.)
  if (stored && stored->bytes.size() == sizeof(SettingsRecord) && !stored->longer) {
    uint8_t bytes[sizeof(SettingsRecord)] = {};
    std::memcpy(bytes, stored->bytes.data(), stored->bytes.size());
    for (uint8_t& b : bytes) b ^= kStoredMask;
    std::memcpy(&settings, bytes, sizeof bytes);
    settings.saveFolder[kSaveFolderSize - 1] = '\0';
  }

  bool exists = false;
  std::optional<std::pair<bool, bool>> filter = ListFlags(g_filterPath, &exists);
  if (exists && !filter) return settings;
  if (filter) {
    settings.filterEnabled = filter->first;
    settings.filterIgnoreCase = filter->second;
  }
  if (std::optional<std::pair<bool, bool>> allow = ListFlags(g_allowPath, &exists)) {
    settings.allowEnabled = allow->first;
    settings.allowIgnoreCase = allow->second;
  }
  return settings;
}

bool WriteSettingsRecord(const SettingsRecord& record) {
  std::string stored(sizeof(SettingsRecord), '\0');
  std::memcpy(stored.data(), &record, sizeof record);
  stored.back() = '\0';
  for (char& c : stored) c = static_cast<char>(c ^ kStoredMask);
  return ReplaceFileAtomically(g_settingsPath, stored, true);
}

}  // namespace zanbo
