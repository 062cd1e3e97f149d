// A fixed-capacity list of ETX-framed entries shared by several downloader threads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace zanbo {

class EtxList {
 public:
  explicit EtxList(size_t capacity) : capacity_(capacity) {}

  // Appends entry unless its exact text already occurs in the list. Returns false when it
  // was there or would not fit (the capacity, terminator included, is never exceeded).
  bool AppendIfAbsent(std::string_view entry);
  bool Contains(std::string_view entry) const;
  // The position just past the entry (its end) when present, else npos.
  size_t Find(std::string_view entry) const;
  void Clear();
  std::string Snapshot() const;
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  size_t capacity_;
  std::string text_;
};

}  // namespace zanbo
