#include "crawl/Watchdog.h"

#include <cstring>
#include <string>

#include "crawl/CrawlState.h"
#include "crawl/FailureReport.h"
#include "crawl/Log.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/Thread.h"

namespace zanbo {
namespace {

bool Hung(const ThreadSlot& slot, const JobTimings& timings) {
  int32_t since = slot.busySince;
  return since > 0 && NowSeconds() - since >= timings.hungCallSeconds;
}

// Logs the time-out, terminates the thread and frees its record. resourceSlot is the
// index of a resource slot, -1 for the page thread.
void Abandon(GrabberWindow* owner, ThreadSlot& slot, int resourceSlot) {
  std::string message = Gbk("连接网络超时\r\n") + slot.url + Gbk("下载没有完成");
  AppendLog(owner, message, LogPane::Download);
  RunEffect([&] {
    // The stamp first: once the record is clear a new download may start in the slot, and
    // its stamp must not be wiped.
    slot.busySince = 0;
    slot.hThread.TerminateAndClear();
    if (resourceSlot >= 0) RenewSlotBuffer(resourceSlot);
    ++g_filesFailed;
    ++g_networkFailures;
  });
}

// True when nothing is alive now and on the end checks.
bool StaysQuiet(const JobTimings& timings) {
  for (int waitMs : timings.endCheckMs) {
    SleepMs(waitMs);
    if (CrawlThreadsBusy() != 0) return false;
  }
  return true;
}

// The pause after a pass. Event-driven, it ends as soon as any worker thread ends; ended is
// read before the threads were looked at, so an end in between is not missed.
void PassWait(const JobTimings& timings, int ended) {
  if (timings.passEndsOnThreadExit)
    WaitForWorkerEndSince(ended, timings.watchPassMs);
  else
    SleepMs(timings.watchPassMs);
}

}  // namespace

bool WatchJob(GrabberWindow* owner, const JobTimings& timings) {
  while (!CurrentThreadCancelled()) {
    const int ended = EndedWorkerThreads();
    if (CrawlThreadsBusy() == 0) {
      if (StaysQuiet(timings)) return !CurrentThreadCancelled();
      PassWait(timings, ended);
      continue;
    }
    int watched = g_threadCount < kResourceSlotCount ? g_threadCount : kResourceSlotCount;
    for (int i = 0; i < watched; ++i)
      if (Hung(g_resourceSlots[i], timings)) Abandon(owner, g_resourceSlots[i], i);
    if (Hung(g_pageThread, timings)) Abandon(owner, g_pageThread, -1);
    PassWait(timings, ended);
  }
  return false;
}

int WatchdogThread(CrawlTask* task, const std::function<void()>& finishJob,
                   const JobTimings& timings) {
  if (!task || !task->owner) return 0;
  if (!WatchJob(task->owner, timings)) return 0;
  bool finished = RunEffect([] {
    std::memset(g_hostUrl, 0, kHostSize);
    FreeCrawlBuffers();
    CloseRecordFiles();
  });
  if (!finished) return 0;
  SleepMs(timings.finishWaitMs);
  // Not inside an effect: the next job is started from here, and a Stop must never wait
  // for that.
  if (CurrentThreadCancelled()) return 0;
  finishJob();
  return 1;
}

}  // namespace zanbo
