// The job logic of the main window: starting a job, ending it and taking the next address
// of the run, the Start and Stop commands, and opening the result folder. Written once
// against GrabberWindow; the Qt window and the tests drive it alike. During a run the address
// box shows each page as its job starts; at the run's end it shows the run's start address
// again (after a batch run: what it showed before the run). Each job's first pane line
// names the folder it saves into.
//
// StartJob and the commands run on the window's thread for the first job of a run and on a
// NextJobThread for later ones; FinishJob runs on the watchdog thread (or the thread that
// found an address filtered). Jobs never overlap, so these never run at the same time.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "crawl/CrawlState.h"
#include "crawl/JobTimings.h"

namespace zanbo {

class GrabberWindow;

class JobController {
 public:
  // timingsOfRun is asked at the start of every run: a run keeps the pace it began with.
  JobController(GrabberWindow& window, std::function<JobTimings()> timingsOfRun)
      : window_(window), timingsOfRun_(std::move(timingsOfRun)) {}
  explicit JobController(GrabberWindow& window, JobTimings timings = {})
      : JobController(window, [timings] { return timings; }) {}
  JobController(const JobController&) = delete;
  JobController& operator=(const JobController&) = delete;

  // Command 1010: Stop while a run is on, else a fresh run from the address box. A timed
  // download's list is left as it was (persist/ScheduleList.h).
  void StartOrStop();
  // Command 1023: no further jobs; the scans end, the running downloads finish and the run
  // then ends with its summary.
  void Stop();

  // Starts a run over the address list in urllist.txt (written beforehand through
  // persist/UrlListFile.h), one job per entry in list order, each saved in its own site's
  // folder; no page links are queued. The depth box's choice is the run's depth limit. A
  // missing or empty list ends the run at once with a summary of zero counts. Whether the
  // list is kept for a later timed run or deleted at its end follows g_repeatCount.
  //
  // Called on the window's thread (the batch command, the schedule timer, the floating
  // window's drop) or on a command-line front end's main thread, only while no run is on
  // (g_jobRunning false: every caller checks). g_jobRunning is set from this call to the
  // run's end (which comes at once for a missing or empty list), so a second start in
  // between is refused; an earlier Stop does not carry over into the run.
  void StartBatchRun();

  // Starts a job for the address in the address box. False only when the address is not
  // supported, the buffers cannot be had or the threads cannot be started.
  bool StartJob();
  // After a job: starts the next address of the run, or ends the run.
  void FinishJob();
  void OpenResultFolder();

  // At the window's end: no job starts any more, every thread of the run is stopped, and
  // the call waits (at most timeoutMs) until none of them is left, so nothing outlives the
  // controller. True when all ended in time.
  bool Shutdown(int timeoutMs);

  void SetAutoShutdown(bool on) { autoShutdown_ = on; }
  bool AutoShutdown() const { return autoShutdown_; }

 private:
  enum class StartResult { Launched, Continued, Refused, Failed };
  enum class NextEntry { Started, Skipped, None, Missing };

  void BeginRun(uint8_t queueMode);
  StartResult TryStartJob();
  NextEntry TakeNextEntry();
  bool PreviousJobFinished();
  bool LaunchCrawlThreads();
  void DeleteOldSiteFolder(const char* address);
  void StartNextJob();  // NextJobThread
  void EndOfList();
  void EndRun();
  void ReturnScheduleList();

  GrabberWindow& window_;
  const std::function<JobTimings()> timingsOfRun_;
  JobTimings timings_;  // of the current run, taken when it begins
  char address_[kUrlSize] = {};
  // The address box's text for the end of the run: a fresh run's start address, or what the
  // box held before a batch run. Written before the run's threads start, read at its end.
  std::string runAddress_;
  std::atomic<bool> autoShutdown_{false};
  std::atomic<bool> shuttingDown_{false};
  // Set by Stop until the next start: the page thread of the current job may still queue
  // its links, but they are not taken.
  std::atomic<bool> stopRequested_{false};
  // An interactive run during a timed download: the schedule's list waits aside until it ends.
  std::atomic<bool> scheduleListAside_{false};
};

// The elapsed-time phrase of the summary ("用时：1分钟 0秒"), empty for 0 seconds.
std::string ElapsedPhrase(int32_t seconds);

}  // namespace zanbo
