// The watchdog of a job: abandons network calls that hang and sees the job end.
#pragma once

#include <functional>

#include "crawl/JobTimings.h"

namespace zanbo {

struct CrawlTask;
class GrabberWindow;

// Polls the job's threads until none is alive on the quiet checks (by default three, 130, 250
// and 370 ms apart); meanwhile abandons every hung call (timings.hungCallSeconds old) of the
// page thread and of the watched resource slots (0..g_threadCount-1), logging it and counting
// a failed file. True when the job is over, false when the calling thread was terminated.
bool WatchJob(GrabberWindow* owner, const JobTimings& timings = {});

// Thread routine: WatchJob, then clears g_hostUrl, frees the crawl buffers, waits
// timings.finishWaitMs and calls finishJob on this thread. 1 after a completed job, 0 without
// a task or owner.
int WatchdogThread(CrawlTask* task, const std::function<void()>& finishJob,
                   const JobTimings& timings = {});

}  // namespace zanbo
