// How far a run has come through the page queue file (urllist.txt), for the progress shown
// while it goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zanbo {

class QueueTally {
 public:
  struct Counts {
    int taken = 0;  // entries that end before the reading offset: started or done
    int total = 0;  // whole entries in the file
  };

  // The entries of the queue file against g_queueOffset-style offset. During a run the file
  // only grows, so each call reads just the bytes appended since the last one; a missing or
  // shorter file starts the count over. Call Reset when a new run begins (its file is
  // written afresh). Not thread-safe: one reader owns a tally.
  Counts Read(const std::string& gbkQueuePath, int64_t offset);
  void Reset();

 private:
  std::vector<int64_t> entryEnds_;  // offsets of the ETX bytes, ascending
  int64_t readUpTo_ = 0;
};

}  // namespace zanbo
