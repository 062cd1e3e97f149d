// The readers and writers of the program's data files on any file contents: what is read
// is written back and read again the same (setting.pkz, config.ini, the keyword lists),
// the history keeps its order and its bounds, and the queue index always answers as a
// fresh reading of the queue file would, also after appends and rewrites.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "FuzzCheck.h"
#include "crawl/CrawlState.h"
#include "crawl/PageQueue.h"
#include "persist/DataPaths.h"
#include "persist/EtxEntryReader.h"
#include "persist/History.h"
#include "persist/KeywordList.h"
#include "persist/Schedule.h"
#include "persist/SettingsRecord.h"
#include "persist/WindowState.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "support/FakeWindow.h"
#include "support/TempDir.h"

namespace {

using namespace zanbo;

struct Setting {
  test::TempDir dir;
  Setting() {
    MakeFolder(dir / "program");
    InitDataPaths(dir / "program", dir / "data");
    g_queuePath = dir / "urllist.txt";
  }
};

void SettingsRoundTrip(std::string_view bytes) {
  WriteWholeFile(g_settingsPath, bytes);
  RemoveFile(g_filterPath);
  RemoveFile(g_allowPath);
  ReadSettingsRecord();
  SettingsRecord first = g_settings;
  FUZZ_CHECK(strnlen(first.saveFolder, kSaveFolderSize) < kSaveFolderSize);
  FUZZ_CHECK(WriteSettingsRecord(first));
  g_settings = SettingsRecord{};
  ReadSettingsRecord();
  FUZZ_CHECK(std::memcmp(&first, &g_settings, sizeof first) == 0);
}

void WindowStateRoundTrip(std::string_view bytes) {
  std::optional<WindowState> state = DecodeWindowState(bytes);
  if (!state) return;
  FUZZ_CHECK(strnlen(state->address, kSavedAddressSize) < kSavedAddressSize);
  std::string encoded = EncodeWindowState(*state);
  FUZZ_CHECK(encoded.size() == kWindowStateSize);
  std::optional<WindowState> again = DecodeWindowState(encoded);
  FUZZ_CHECK(again && std::memcmp(&*again, &*state, sizeof *state) == 0);
}

void KeywordListRoundTrip(std::string_view bytes) {
  WriteWholeFile(g_filterPath, bytes);
  KeywordListFile first = ReadKeywordList(g_filterPath);
  if (first.found != KeywordListFound::Loaded) return;
  FUZZ_CHECK(WriteKeywordList(g_filterPath, first.list));
  KeywordListFile again = ReadKeywordList(g_filterPath);
  FUZZ_CHECK(again.found == KeywordListFound::Loaded);
  FUZZ_CHECK(again.list.enabled == first.list.enabled);
  FUZZ_CHECK(again.list.ignoreCase == first.list.ignoreCase);
  FUZZ_CHECK(again.list.keywords == first.list.keywords);
}

std::vector<std::string> HistoryEntries() {
  std::vector<std::string> entries;
  EtxEntryReader reader(g_historyPath, kUrlSize);
  while (reader.Next() == EtxEntryReader::Step::Entry) entries.push_back(reader.entry());
  return entries;
}

// The new address first, then the old entries in their order without it, at most 100.
void HistoryKeepsOrder(std::string_view bytes) {
  size_t cut = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 64;
  std::string address(bytes.substr(std::min(bytes.size(), size_t{1}), cut));
  if (address.empty() || address.find(ETX) != std::string::npos) address = "http://new/";
  WriteWholeFile(g_historyPath, bytes.substr(std::min(bytes.size(), cut + 1)));
  std::vector<std::string> before = HistoryEntries();
  test::FakeWindow window;
  window.QueueAnswer(true);
  g_repeatCount = kNoSchedule;
  FUZZ_CHECK(RecordHistory(window, address, StartedBy::User, nullptr));
  std::vector<std::string> after = HistoryEntries();
  FUZZ_CHECK(!after.empty() && after[0] == address);
  FUZZ_CHECK(after.size() <= static_cast<size_t>(kHistoryMaxEntries));
  size_t at = 0;
  for (size_t i = 1; i < after.size(); ++i) {
    while (at < before.size() && before[at] != after[i]) ++at;
    FUZZ_CHECK(at < before.size());  // an old entry, in its old order
    ++at;
  }
  FUZZ_CHECK(!PathExists(g_historyTempPath));
  RefreshRecentAddresses(window);
  FUZZ_CHECK(window.RecentAddresses().size() <= kRecentAddressCount);
}

// What a fresh reading of the queue file answers for address.
bool FreshlyNew(const std::string& queue, const std::string& address) {
  if (address.empty() || address == g_startUrl) return false;
  std::unordered_set<std::string> entries;
  for (size_t at = 0; at < queue.size();) {
    size_t window = std::min(kQueueEntryWindow, queue.size() - at);
    size_t etx = std::string_view(queue).substr(at, window).find(ETX);
    if (etx == std::string::npos) return false;  // the reading stops: nothing is new
    std::string entry = queue.substr(at, etx);
    size_t digits = entry.find_first_not_of("0123456789");
    if (digits != 0 && digits != std::string::npos && entry[digits] == kDepthMarkEnd)
      entry.erase(0, digits + 1);
    entries.insert(entry);
    at += etx + 1;
  }
  return entries.count(address) == 0;
}

// The file is written, then appended to or rewritten, as the input says; after each step
// the index answers for every entry and a few other addresses as a fresh reading would.
void QueueIndexAgrees(std::string_view bytes) {
  g_startUrl = "http://start/";
  std::vector<std::string> steps;
  for (size_t at = 0, end; at <= bytes.size(); at = end + 1) {
    end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    steps.emplace_back(bytes.substr(at, end - at));
  }
  std::string queue;
  RemoveFile(g_queuePath);  // the first step may append: to nothing, as queue says
  for (const std::string& step : steps) {
    if (!step.empty() && step[0] == '+') {
      queue += step.substr(1);
      AppendToFile(g_queuePath, step.substr(1));
    } else if (!step.empty() && step[0] == '-') {
      queue.clear();
      RemoveFile(g_queuePath);
    } else {
      queue = step;
      WriteWholeFile(g_queuePath, step);
    }
    std::vector<std::string> candidates = {"http://start/", "", "x"};
    for (size_t at = 0, end; (end = queue.find(ETX, at)) != std::string::npos; at = end + 1) {
      std::string entry = queue.substr(at, end - at);
      candidates.push_back(entry);
      if (size_t mark = entry.find(kDepthMarkEnd); mark != std::string::npos)
        candidates.push_back(entry.substr(mark + 1));
    }
    for (const std::string& address : candidates)
      FUZZ_CHECK(IsNewPageUrl(address.c_str()) == FreshlyNew(queue, address.c_str()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting setting;
  if (size < 1) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      SettingsRoundTrip(bytes);
      break;
    case 1:
      WindowStateRoundTrip(bytes);
      break;
    case 2:
      KeywordListRoundTrip(bytes);
      break;
    case 3:
      HistoryKeepsOrder(bytes);
      break;
    case 4:
      QueueIndexAgrees(bytes);
      break;
  }
  return 0;
}
