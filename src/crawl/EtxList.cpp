/*
 * Keeps a mutex-guarded string of entries, each ending in its own ETX, that threads append to
 * without duplicates up to a fixed capacity; every public method takes the same lock, and
 * AppendIfAbsent looks entries up through FindLocked while holding it.
 */
#include "crawl/EtxList.h"

#include <algorithm>

namespace zanbo {

namespace {
constexpr char kEtx = '\x03';
}

size_t EtxList::FindLocked(std::string_view entry) const {
  if (entry.empty()) return std::string::npos;
  for (size_t at = text_.find(entry); at != std::string::npos; at = text_.find(entry, at + 1))
    if (at == 0 || text_[at - 1] == kEtx) return at;
  return std::string::npos;
}

EtxList::Append EtxList::AppendIfAbsent(std::string_view entry, int* position) {
  std::lock_guard lock(mutex_);
  size_t at = FindLocked(entry);
  Append result = Append::Present;
  if (at == std::string::npos) {
    // The + 1 keeps room for a terminator within capacity_; a Full result leaves the text and
    // position untouched.
    if (text_.size() + entry.size() + 1 > capacity_) return Append::Full;
    at = text_.size();
    text_.append(entry);
    result = Append::Added;
  }
  if (position)
    *position = 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + at, kEtx));
  return result;
}

void EtxList::Clear() {
  std::lock_guard lock(mutex_);
  text_.clear();
}

std::string EtxList::Snapshot() const {
  std::lock_guard lock(mutex_);
  return text_;
}

bool EtxList::Empty() const {
  std::lock_guard lock(mutex_);
  return text_.empty();
}

}  // namespace zanbo
