// How a command-line run ends: its exit status and its machine-readable summary.
#pragma once

#include <string>

#include "crawl/GrabberWindow.h"

namespace zanbo::cli {

// The numbers of Wget where the meaning is the same; when failures of several kinds
// happened the smallest number wins, as there.
enum ExitStatus {
  kAllSaved = 0,
  kSomeFailed = 1,
  kBadUsage = 2,
  kNothingDownloaded = 3,
  kLocalWriteFailed = 3,  // the save folder took no more files (full, read-only, no permission)
  kNetworkFailed = 4,     // host not found, refused, timed out, certificate not trusted
  kServerError = 8,       // an answer of HTTP status 400 or more
  // Stopped by a signal: 128 + its number (130 for Ctrl-C).
};

struct RunOutcome {
  bool started = false;      // a job's threads were started
  bool interrupted = false;  // stopped by a signal
  int signal = 0;
  RunTotals totals;
  int unreachablePages = 0;  // jobs whose page could not be fetched
  long long bytes = 0;       // of the files reported saved
  double seconds = 0;
  std::string summary;     // UTF-8
  std::string saveFolder;  // UTF-8
};

int StatusOf(const RunOutcome& outcome);
// One line of JSON, without a line feed.
std::string JsonSummary(const RunOutcome& outcome);

}  // namespace zanbo::cli
