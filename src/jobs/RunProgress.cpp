/*
 * Builds a run's progress line from the shared crawl counters. Sample reads those counters and
 * counts queued pages from the queue file through queue_, adding the pages waiting in a current
 * mirror run. It also derives a byte rate from a sliding window of timed readings. ProgressText
 * renders the figures using ByteSize and Elapsed, and Restart clears queue_ and the readings.
 */
#include "jobs/RunProgress.h"

#include <algorithm>
#include <cstdio>

#include "crawl/CrawlState.h"
#include "mirror/MirrorRun.h"
#include "platform/Clock.h"

namespace zanbo {
namespace {

// Long enough to even out a burst of small files, short enough to show a stall soon.
constexpr int64_t kRateWindowMs = 3000;

std::string Elapsed(int seconds) {
  seconds = std::max(seconds, 0);
  char text[32];
  // Hours appear only from one hour up: 3725 s gives "1:02:05", while 125 s gives "02:05".
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  else
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

std::string ByteSize(int64_t bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(std::max<int64_t>(bytes, 0));
  int unit = 0;
  // The unit stops at TB, so larger sizes stay in TB. For example, 1536 bytes gives 1.5 and "1.5
  // KB", and whole bytes show no decimals.
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string ProgressText(const ProgressFigures& f) {
  std::string line;
  if (f.batchCount > 0)
    line =
        "第" + std::to_string(f.batchIndex) + "个网址，共" + std::to_string(f.batchCount) + "个 · ";
  line += "网页 " + std::to_string(f.pagesDone) + "/" +
          std::to_string(f.pagesDone + f.pagesQueued) + " · 文件 " + std::to_string(f.filesSaved);
  if (f.filesFailed > 0) line += "（失败 " + std::to_string(f.filesFailed) + "）";
  line +=
      " · " + ByteSize(f.bytes) + " · " + ByteSize(f.bytesPerSecond) + "/s · " + Elapsed(f.seconds);
  return line;
}

void RunProgress::Restart() {
  queue_.Reset();
  recent_.clear();
}

ProgressFigures RunProgress::Sample(int64_t steadyMs) {
  ProgressFigures f;
  f.pagesDone = g_pagesFetched.load(std::memory_order_relaxed);
  f.filesSaved = g_filesSaved.load(std::memory_order_relaxed);
  f.filesFailed = g_filesFailed.load(std::memory_order_relaxed);
  f.bytes = g_bytesReceived.load(std::memory_order_relaxed);
  f.seconds = NowSeconds() - g_jobStartTime.load(std::memory_order_relaxed);

  const QueueTally::Counts queue = queue_.Read(g_queuePath, g_queueOffset);
  f.pagesQueued = queue.total - queue.taken;
  // A mirror run keeps its pages in memory, not in the queue file.
  if (std::shared_ptr<mirror::MirrorRun> run = mirror::CurrentMirrorRun())
    f.pagesQueued += run->PagesWaiting();
  if (g_queueMode == 1 && queue.total > 0) {
    // Before any entry is taken, the index still shows 1.
    f.batchIndex = std::clamp(queue.taken, 1, queue.total);
    f.batchCount = queue.total;
  }

  // The counters start again at each run's end: a smaller count is a new run.
  if (!recent_.empty() && f.bytes < recent_.back().bytes) recent_.clear();
  recent_.push_back({steadyMs, f.bytes});
  while (recent_.size() > 2 && steadyMs - recent_[1].ms >= kRateWindowMs) recent_.pop_front();
  const Reading& first = recent_.front();
  // No rate is given until time has passed since the first reading, which avoids dividing by zero.
  if (steadyMs > first.ms)
    f.bytesPerSecond = (f.bytes - first.bytes) * 1000 / (steadyMs - first.ms);
  return f;
}

}  // namespace zanbo
