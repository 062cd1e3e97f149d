#include "crawl/PageQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "crawl/CrawlState.h"
#include "platform/FileSystem.h"

namespace zanbo {
namespace {

class QueueIndex {
 public:
  // Brings the entries up to date with the file; none when it cannot be read.
  void Refresh(const std::string& gbkPath) {
    int fd = ::open(NativePath(gbkPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      Reset("");
      return;
    }
    ReadAll(fd, read_);
    ::close(fd);
    // Appended to, when everything read before is still there byte for byte; otherwise
    // replaced, cut or rewritten, and read again whole. Comparing the bytes themselves
    // costs a pass over the file but no stamp or size can tell a rewrite from an append.
    bool grew = gbkPath == path_ && read_.size() >= parsed_.size() &&
                std::memcmp(read_.data(), parsed_.data(), parsed_.size()) == 0;
    if (!grew) Reset(gbkPath);
    Parse();
  }

  bool Contains(const std::string& address) const { return entries_.count(address) != 0; }
  bool Blocked() const { return blocked_; }

 private:
  static void ReadAll(int fd, std::string& into) {
    struct stat st;
    into.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
    size_t got = 0;
    for (ssize_t n;
         got < into.size() && (n = ::read(fd, into.data() + got, into.size() - got)) > 0;)
      got += static_cast<size_t>(n);
    into.resize(got);
  }

  void Reset(const std::string& path) {
    path_ = path;
    entries_.clear();
    parsed_.clear();
    blocked_ = false;
  }

  // Reads the whole entries of read_ after those already read; read_ up to the last of
  // them becomes parsed_.
  void Parse() {
    blocked_ = false;
    size_t at = parsed_.size();
    while (at < read_.size()) {
      size_t window = std::min(kQueueEntryWindow, read_.size() - at);
      const void* etx = std::memchr(read_.data() + at, ETX, window);
      if (!etx) {
        blocked_ = true;
        break;
      }
      size_t end = static_cast<const char*>(etx) - read_.data();
      entries_.insert(StripDepthMarker(std::string_view(read_).substr(at, end - at)));
      at = end + 1;
    }
    read_.resize(at);
    parsed_.swap(read_);  // the old buffer is reused by the next reading
  }

  static std::string StripDepthMarker(std::string_view entry) {
    size_t digits = 0;
    while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9') ++digits;
    if (digits > 0 && digits < entry.size() && entry[digits] == kDepthMarkEnd)
      entry.remove_prefix(digits + 1);
    return std::string(entry);
  }

  std::string path_;
  std::unordered_set<std::string> entries_;
  std::string parsed_;    // the file's bytes up to just past the last whole entry read
  std::string read_;      // the file as last read
  bool blocked_ = false;  // the reading stopped before the end of the file
};

std::mutex g_indexMutex;
QueueIndex g_index;

}  // namespace

bool IsNewPageUrl(const char* address) { return address && !NewPageUrls({address}).empty(); }

std::vector<std::string> NewPageUrls(const std::vector<std::string>& candidates) {
  std::vector<std::string> fresh;
  std::unordered_set<std::string_view> taken(candidates.size());
  std::lock_guard lock(g_indexMutex);
  g_index.Refresh(g_queuePath);  // a file that cannot be read: everything is new
  if (g_index.Blocked()) return fresh;
  for (const std::string& address : candidates) {
    if (address.empty() || address == g_startUrl || g_index.Contains(address)) continue;
    if (taken.insert(address).second) fresh.push_back(address);
  }
  return fresh;
}

}  // namespace zanbo
