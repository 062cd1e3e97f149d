/*
 * Loads the stored settings and copies them into the crawl's globals, replacing out-of-range
 * values.
 */
#include "persist/ApplySettings.h"

#include "crawl/CrawlState.h"
#include "persist/DataPaths.h"
#include "persist/SettingsRecord.h"

namespace zanbo {

namespace {

int32_t SizeBound(const uint8_t pair[2]) {
  int value = DecodeBase255(pair);
  // Only 1 to 999 is a bound; any other decoded value, such as 1000, becomes 0.
  return value >= 1 && value <= 999 ? value : 0;
}

}  // namespace

void ApplySettings() {
  g_settings = ReadSettingsRecord();
  const SettingsRecord& s = g_settings;
  g_classifyByType = s.classifyByType == 1;
  g_mirrorLayout = s.classifyByType == kMirrorLayout;
  // A count outside 1 to 7, 0 included, falls back to 7.
  g_threadCount = s.threadCount >= 1 && s.threadCount <= 7 ? s.threadCount : 7;
  g_picMaxKb = SizeBound(s.picMaxKb);
  g_movieMaxMb = SizeBound(s.movieMaxMb);
  g_musicMaxMb = SizeBound(s.musicMaxMb);
  g_picMinKb = SizeBound(s.picMinKb);
  g_movieMinMb = SizeBound(s.movieMinMb);
  g_musicMinMb = SizeBound(s.musicMinMb);
  g_saveRoot = SaveRootOf(s);
}

std::string SaveRootOf(const SettingsRecord& settings) {
  std::string root = SaveFolder(settings);
  // An empty stored folder falls back to the default save folder.
  if (root.empty()) root = DefaultSaveFolder();
  // "/" becomes "", so that "%s/name" still names a file in the root folder.
  if (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace zanbo
