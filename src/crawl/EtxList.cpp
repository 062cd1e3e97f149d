#include "crawl/EtxList.h"

namespace zanbo {

namespace {
constexpr char kEtx = '\x03';
}

bool EtxList::ContainsLocked(std::string_view entry) const {
  if (entry.empty()) return false;
  for (size_t at = text_.find(entry); at != std::string::npos; at = text_.find(entry, at + 1))
    if (at == 0 || text_[at - 1] == kEtx) return true;
  return false;
}

EtxList::Append EtxList::AppendIfAbsent(std::string_view entry) {
  std::lock_guard lock(mutex_);
  if (ContainsLocked(entry)) return Append::Present;
  if (text_.size() + entry.size() + 1 > capacity_) return Append::Full;
  text_.append(entry);
  return Append::Added;
}

bool EtxList::Contains(std::string_view entry) const {
  std::lock_guard lock(mutex_);
  return ContainsLocked(entry);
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
