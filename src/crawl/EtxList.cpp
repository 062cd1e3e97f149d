#include "crawl/EtxList.h"

namespace zanbo {

bool EtxList::AppendIfAbsent(std::string_view entry) {
  std::lock_guard lock(mutex_);
  if (text_.find(entry) != std::string::npos) return false;
  if (text_.size() + entry.size() + 1 > capacity_) return false;
  text_.append(entry);
  return true;
}

bool EtxList::Contains(std::string_view entry) const { return Find(entry) != std::string::npos; }

size_t EtxList::Find(std::string_view entry) const {
  std::lock_guard lock(mutex_);
  size_t at = text_.find(entry);
  return at == std::string::npos ? at : at + entry.size();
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
