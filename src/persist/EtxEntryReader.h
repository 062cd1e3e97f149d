// Walks the ETX-ended entries of a list file (keyword lists, history) the way every reader
// of these files does: an entry must end within a window of `window` bytes from its start,
// so a damaged file is never read further than one window past its last good entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/TextFile.h"

namespace zanbo {

class EtxEntryReader {
 public:
  enum class Step {
    Entry,         // entry() holds the next entry, without its ETX
    End,           // nothing more to read
    Unterminated,  // bytes follow, but no ETX within the window: a damaged file
  };

  // Reads raw bytes from `startOffset` on; IsOpen() is false when the file cannot be opened.
  EtxEntryReader(std::string_view gbkPath, size_t window, int64_t startOffset = 0);

  bool IsOpen() const { return file_.IsOpen(); }
  Step Next();
  const std::string& entry() const { return entry_; }
  // File offsets of the entry last read: its first byte, and just past its ETX.
  int64_t entryStart() const { return entryStart_; }
  int64_t entryEnd() const { return offset_; }

 private:
  File file_;
  size_t window_;
  int64_t offset_;      // file offset of buffer_[pos_]
  std::string buffer_;  // bytes read ahead
  size_t pos_ = 0;
  bool eof_ = false;
  std::string entry_;
  int64_t entryStart_ = 0;
};

}  // namespace zanbo
