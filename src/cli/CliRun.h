// One run of zanbo-cli: the options put where the window keeps its settings (in a private
// data folder), the job logic started on the command line's window, progress and log lines
// printed, and the run's end reported.
#pragma once

#include <atomic>
#include <string>

#include "cli/CliOptions.h"

namespace zanbo::cli {

// The signal that asks the run to stop (0: none). Set by the signal-handling thread; the run
// stops as Stop does, ends the running downloads and removes their unfinished files.
extern std::atomic<int> g_stopSignal;

// Runs the options' addresses and returns the exit status (see RunReport.h). programFolder
// is the executable's folder (GBK).
int RunCommandLine(const CliOptions& options, const std::string& programFolder);

}  // namespace zanbo::cli
