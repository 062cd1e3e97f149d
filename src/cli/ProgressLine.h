// The live progress line a terminal shows during a run.
#pragma once

#include <cstdint>
#include <string>

namespace zanbo::cli {

struct ProgressFigures {
  int pages = 0;   // fetched so far
  int queued = 0;  // still to fetch
  int saved = 0;
  int failed = 0;
  long long bytes = 0;
  double seconds = 0;
};

// One line in UTF-8, without line feed or escape codes.
std::string ProgressLine(const ProgressFigures& figures);

// "12.3 MB" and the like, in units of 1,024.
std::string ByteSize(long long bytes);

// The pages the queue file still holds from offset on, up to the depth limit (0..9; 10 is
// unlimited). 0 when the file is missing.
int QueuedPages(const std::string& gbkQueuePath, int64_t offset, int depthLimit);

}  // namespace zanbo::cli
