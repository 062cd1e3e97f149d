#include "persist/History.h"

#include <optional>
#include <string>
#include <vector>

#include "crawl/CrawlState.h"
#include "crawl/GrabberWindow.h"
#include "persist/DataPaths.h"
#include "persist/EtxEntryReader.h"
#include "persist/Schedule.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "platform/TextFile.h"

namespace zanbo {

namespace {

// The longest entry a reader can find is kUrlSize - 1 bytes, so a sound history never
// holds more than this.
constexpr size_t kHistoryMaxBytes = kHistoryMaxEntries * kUrlSize;
constexpr size_t kCopyBlock = 5120;

bool CopyFileBytes(const std::string& from, const std::string& to) {
  File in(from, File::Mode::Read, false);
  if (!in.IsOpen()) return false;
  File out(to, File::Mode::Write, false);
  if (!out.IsOpen()) return false;
  char buf[65536];
  for (size_t n; (n = in.Read(buf, sizeof buf)) > 0;)
    if (out.Write({buf, n}) != n) return false;
  return out.Close();
}

struct Search {
  bool found = false;
  bool damaged = false;
  int64_t start = 0, end = 0;  // the old copy of the address: its bytes and its ETX
};

Search FindInHistory(std::string_view address) {
  Search search;
  EtxEntryReader reader(g_historyPath, kUrlSize);
  if (!reader.IsOpen()) return search;
  for (;;) {
    EtxEntryReader::Step step = reader.Next();
    if (step == EtxEntryReader::Step::End) break;
    if (step == EtxEntryReader::Step::Unterminated) {
      search.damaged = true;
      break;
    }
    if (reader.entry() == address) {
      search.found = true;
      search.start = reader.entryStart();
      search.end = reader.entryEnd();
      break;
    }
  }
  return search;
}

// The new history: the address, then the old entries read from `from` without the old
// copy of the address, ending right after the 100th ETX. Nullopt when `from` cannot be read.
std::optional<std::string> NewHistory(std::string_view address, const Search& search,
                                      const std::string& from) {
  File old(from, File::Mode::Read, false);
  if (!old.IsOpen()) return std::nullopt;
  std::string out(address);
  out += ETX;
  int entries = 1;
  int64_t offset = 0;
  char block[kCopyBlock];
  for (size_t n; entries < kHistoryMaxEntries && (n = old.Read(block, sizeof block)) > 0;
       offset += static_cast<int64_t>(n)) {
    for (size_t i = 0; i < n && entries < kHistoryMaxEntries; ++i) {
      int64_t at = offset + static_cast<int64_t>(i);
      if (search.found && at >= search.start && at < search.end) continue;
      out += block[i];
      if (block[i] == ETX) ++entries;
    }
    // Entries this long could never be found again: keep the whole ones before them.
    if (out.size() > kHistoryMaxBytes) {
      out.resize(out.rfind(ETX) + 1);
      break;
    }
  }
  return out;
}

}  // namespace

bool RecordHistory(GrabberWindow& owner, std::string_view address, StartedBy startedBy,
                   const RedownloadHook& onRedownload) {
  if (address.empty()) return false;
  // A copy left by an earlier crash must not come back as the old entries. Without a copy
  // (a full disk) the old entries are read from the history itself, never taken as none.
  bool copied = CopyFileBytes(g_historyPath, g_historyTempPath);
  if (!copied) RemoveFile(g_historyTempPath);

  Search search = FindInHistory(address);
  if (search.found) {
    const bool ask = startedBy == StartedBy::User || g_repeatCount == kNoSchedule;
    if (ask &&
        !owner.AskYesNo(Gbk("已经下载过这个地址，重新下载会覆盖原来的文件。是否重新下载？"))) {
      RemoveFile(g_historyTempPath);
      return false;
    }
    if (onRedownload) onRedownload(address);
  }
  std::optional<std::string> history;
  if (!search.damaged)
    history = NewHistory(address, search, copied ? g_historyTempPath : g_historyPath);
  // A write that fails leaves the old history whole.
  ReplaceFileAtomically(g_historyPath, history ? *history : std::string(address) + ETX);
  RemoveFile(g_historyTempPath);
  return true;
}

void RefreshRecentAddresses(GrabberWindow& window) {
  std::vector<std::string> recent;
  EtxEntryReader reader(g_historyPath, kUrlSize);
  while (recent.size() < kRecentAddressCount && reader.Next() == EtxEntryReader::Step::Entry)
    recent.push_back(reader.entry());
  window.SetRecentAddresses(recent);
}

}  // namespace zanbo
