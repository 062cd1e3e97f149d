// zanbo-cli: the grabber on the command line.
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/RunReport.h"
#include "platform/Gbk.h"

namespace {

std::string ProgramFolder() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, n);
  size_t slash = exe.rfind('/');
  return zanbo::Utf8ToGbk(slash == std::string::npos || slash == 0 ? "/" : exe.substr(0, slash));
}

// Ctrl-C and SIGTERM are taken by one thread: the first asks the run to stop, a second one
// ends the program at once.
void HandleStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Before any other thread exists, so that every thread inherits the mask.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread([signals] {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals, &signal) != 0) continue;
      if (zanbo::cli::g_stopSignal.exchange(signal) != 0) ::_exit(128 + signal);
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  using zanbo::cli::ParsedCommandLine;
  HandleStopSignals();
  ParsedCommandLine parsed =
      zanbo::cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      std::fputs(zanbo::cli::UsageText().c_str(), stdout);
      return 0;
    case ParsedCommandLine::Action::Version:
      std::puts("zanbo-cli 3.3");
      return 0;
    case ParsedCommandLine::Action::BadUsage:
      std::fprintf(stderr, "zanbo-cli: %s\n试试 zanbo-cli --help\n", parsed.error.c_str());
      return zanbo::cli::kBadUsage;
    case ParsedCommandLine::Action::Run:
      break;
  }
  return zanbo::cli::RunCommandLine(parsed.options, ProgramFolder());
}
