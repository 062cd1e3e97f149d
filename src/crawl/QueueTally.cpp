/*
 * Keeps the offset of every ETX byte in the queue file, and each Read adds only those in bytes
 * past readUpTo_, after clearing everything when the file has shrunk.
 */
#include "crawl/QueueTally.h"

#include <algorithm>
#include <cstring>

#include "crawl/CrawlState.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace zanbo {

void QueueTally::Reset() {
  entryEnds_.clear();
  readUpTo_ = 0;
}

QueueTally::Counts QueueTally::Read(const std::string& gbkQueuePath, int64_t offset) {
  const int64_t size = FileSize(gbkQueuePath);
  if (size < readUpTo_) Reset();  // deleted by Stop, or cut short
  if (size > readUpTo_) {
    File queue(gbkQueuePath, File::Mode::Read, false);
    if (queue.IsOpen() && queue.Seek(readUpTo_)) {
      char buffer[65536];
      for (size_t got; (got = queue.Read(buffer, sizeof buffer)) > 0; readUpTo_ += got)
        for (const char* at = buffer;
             (at = static_cast<const char*>(std::memchr(at, ETX, buffer + got - at))); ++at)
          entryEnds_.push_back(readUpTo_ + (at - buffer));
    }
  }
  // An entry is taken when its ETX lies before offset: with ends at 9 and 20, offset 15 gives
  // taken 1 and total 2.
  const auto taken = std::lower_bound(entryEnds_.begin(), entryEnds_.end(), offset);
  return {static_cast<int>(taken - entryEnds_.begin()), static_cast<int>(entryEnds_.size())};
}

}  // namespace zanbo
