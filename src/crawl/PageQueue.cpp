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

constexpr size_t kWindow = 2000;
constexpr size_t kFingerprint = 64;

class QueueIndex {
 public:
  // Brings the entries up to date with the file; none when it cannot be read.
  void Refresh(const std::string& gbkPath) {
    int fd = ::open(NativePath(gbkPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      Reset("");
      return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      Reset("");
      return;
    }
    size_t size = static_cast<size_t>(st.st_size);
    bool sameFile = gbkPath == path_ && st.st_ino == inode_ && st.st_dev == device_ &&
                    size >= parsedUpTo_ && FingerprintMatches(fd);
    if (!sameFile) {
      Reset(gbkPath);
      inode_ = st.st_ino;
      device_ = st.st_dev;
    }
    if (size != size_ || !sameFile) ReadFrom(fd, size);
    ::close(fd);
  }

  bool Contains(const std::string& address) const { return entries_.count(address) != 0; }
  bool Blocked() const { return blocked_; }

 private:
  void Reset(const std::string& path) {
    path_ = path;
    entries_.clear();
    parsedUpTo_ = 0;
    size_ = 0;
    blocked_ = false;
    fingerprint_.clear();
    inode_ = 0;
    device_ = 0;
  }

  // The bytes just before parsedUpTo_ are still those we parsed: the file only grew.
  bool FingerprintMatches(int fd) const {
    if (fingerprint_.empty()) return true;
    std::string now(fingerprint_.size(), '\0');
    off_t at = static_cast<off_t>(parsedUpTo_ - fingerprint_.size());
    return ::pread(fd, now.data(), now.size(), at) == static_cast<ssize_t>(now.size()) &&
           now == fingerprint_;
  }

  void ReadFrom(int fd, size_t size) {
    std::string data(size - parsedUpTo_, '\0');
    ssize_t got = ::pread(fd, data.data(), data.size(), static_cast<off_t>(parsedUpTo_));
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    size_ = parsedUpTo_ + data.size();
    blocked_ = false;
    size_t at = 0;
    while (at < data.size()) {
      size_t window = std::min(kWindow, data.size() - at);
      const void* etx = std::memchr(data.data() + at, ETX, window);
      if (!etx) {
        blocked_ = true;
        break;
      }
      size_t end = static_cast<const char*>(etx) - data.data();
      entries_.insert(StripDepthMarker(std::string_view(data).substr(at, end - at)));
      at = end + 1;
    }
    parsedUpTo_ += at;
    size_t keep = std::min(kFingerprint, at);
    if (keep > 0) fingerprint_.assign(data, at - keep, keep);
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
  size_t parsedUpTo_ = 0;  // just past the last whole entry read
  size_t size_ = 0;        // the file size last read
  bool blocked_ = false;   // the reading stopped before the end of the file
  std::string fingerprint_;
  ino_t inode_ = 0;
  dev_t device_ = 0;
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
