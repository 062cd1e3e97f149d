// The progress of a run as one short line ("网页 12/87 · 文件 340（失败 2） · 18.4 MB ·
// 2.1 MB/s · 00:42"), for the window's status bar and tray tip and the command line's
// terminal. Everything comes from the counters the crawl keeps and the queue file, read
// without any lock, so looking costs the crawl nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "crawl/QueueTally.h"

namespace zanbo {

struct ProgressFigures {
  int pagesDone = 0;
  int pagesQueued = 0;  // still waiting in the queue file
  int filesSaved = 0;
  int filesFailed = 0;
  int64_t bytes = 0;           // received from the network
  int64_t bytesPerSecond = 0;  // over the last few seconds
  int seconds = 0;             // since the run began
  int batchIndex = 0;          // a batch or timed run: the address at work, 1-based,
  int batchCount = 0;          // of this many; 0 for a crawl from one address
};

// The line in UTF-8, without line feed.
std::string ProgressText(const ProgressFigures& figures);

// "18.4 MB" and the like, in units of 1,024.
std::string ByteSize(int64_t bytes);

// Takes the figures of the run that is on. One reader, any thread but the crawl's.
class RunProgress {
 public:
  // A new run began: its queue file is counted afresh and its rate starts from nothing.
  void Restart();
  // The figures now; steadyMs is a monotonic clock's milliseconds, for the rate.
  ProgressFigures Sample(int64_t steadyMs);

 private:
  struct Reading {
    int64_t ms;
    int64_t bytes;
  };
  QueueTally queue_;
  std::deque<Reading> recent_;  // the last few seconds' readings, for the rate
};

}  // namespace zanbo
