// A fixed-capacity list of ETX-framed entries shared by several downloader threads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace zanbo {

class EtxList {
 public:
  explicit EtxList(size_t capacity) : capacity_(capacity) {}

  enum class Append { Added, Present, Full };
  // Appends entry (which carries its own ETX framing) unless it is already an entry of the
  // list; the capacity, terminator included, is never exceeded. When position is given it
  // receives the 1-based position of the entry in a list of "entry ETX" items.
  Append AppendIfAbsent(std::string_view entry, int* position = nullptr);
  void Clear();
  std::string Snapshot() const;
  bool Empty() const;

 private:
  // An occurrence counts only where an entry begins: at the start or after an ETX.
  size_t FindLocked(std::string_view entry) const;  // npos when absent

  mutable std::mutex mutex_;
  size_t capacity_;
  std::string text_;
};

}  // namespace zanbo
