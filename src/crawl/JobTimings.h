// The waits of the job chain. The window keeps the defaults, which give a hung thread time to
// show and a pause between two threads time to pass; a front end that wants a crawl to cost
// only its transfers ends a job the moment its last crawl thread ends and starts the next at
// once (EventDriven), and fetches a stylesheet's pictures side by side.
#pragma once

#include <cstdint>
#include <vector>

namespace zanbo {

struct JobTimings {
  int watchPassMs = 1000;                      // between two watchdog passes
  std::vector<int> endCheckMs{130, 250, 370};  // quiet checks before a job counts as ended
  bool passEndsOnThreadExit = false;           // a pass also ends when any worker thread ends
  int finishWaitMs = 1000;                     // after a job's buffers are freed, before FinishJob
  int nextJobRetryMs = 100;                    // before each try to start the next job
  int stopWaitMs = 600;                        // at the end of Stop
  bool stylesheetPicturesInSlotZero = true;    // one at a time, else in any free slot
  int hungCallSeconds = 16;  // a blocking network call this many whole seconds old is hung

  // No quiet checks and no waits; pagePauseMs between two pages spares a server.
  static JobTimings EventDriven(int pagePauseMs) {
    JobTimings t;
    t.endCheckMs.clear();
    t.passEndsOnThreadExit = true;
    t.finishWaitMs = pagePauseMs;
    t.nextJobRetryMs = 0;
    t.stopWaitMs = 0;
    t.stylesheetPicturesInSlotZero = false;
    return t;
  }
};

// The window's pace, chosen in its settings: the waits above, or a job chain as fast as the
// command line's.
enum class JobPace : uint8_t { Steady, Fast };

inline JobTimings TimingsOfPace(JobPace pace) {
  return pace == JobPace::Fast ? JobTimings::EventDriven(0) : JobTimings{};
}

}  // namespace zanbo
