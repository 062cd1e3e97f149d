/*
 * Runs the command-line program as a child on two pipes or one pseudo-terminal. The constructor
 * forks; Finish polls the open descriptors until both end or the deadline passes, then reaps the
 * child and keeps its status; the destructor kills and reaps a child whose status was never kept.
 */
#include "CliProcess.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace zanbo::test {

CliProcess::CliProcess(const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env, bool onTerminal) {
  std::vector<std::string> argv = {ZANBO_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (onTerminal) {
    int terminal = -1;
    // One pseudo-terminal carries stdout and stderr together, so errFd_ stays -1 and err_ stays
    // empty.
    pid_ = forkpty(&terminal, nullptr, nullptr, nullptr);
    outFd_ = terminal;
  } else {
    // On a pipe failure pid_ stays -1 and no child runs.
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
  }
  if (pid_ == 0) {
    if (!onTerminal) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      close(out[0]);
      close(err[0]);
    }
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Reached only when execv fails, so the status is then 127.
    _exit(127);
  }
  if (!onTerminal) {
    // The parent closes the write ends so that read sees end of output once the child's copies
    // close.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
  }
}

CliProcess::~CliProcess() {
  if (status_ == -1 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void CliProcess::Signal(int signal) {
  // The guard matters: kill with 0 or -1 would signal a process group or every process.
  if (pid_ > 0) kill(pid_, signal);
}

int CliProcess::Finish(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string* sinks[2] = {&out_, &err_};
  int* fds[2] = {&outFd_, &errFd_};
  for (;;) {
    pollfd polled[2];
    int n = 0;
    for (int i = 0; i < 2; ++i)
      if (*fds[i] >= 0) polled[n++] = {*fds[i], POLLIN, 0};
    if (n == 0) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid_, SIGKILL);
      break;
    }
    // A time-out or interrupted poll loops back to the deadline check.
    if (poll(polled, n, static_cast<int>(left.count())) <= 0) continue;
    for (int k = 0; k < n; ++k) {
      if (!polled[k].revents) continue;
      int i = polled[k].fd == outFd_ ? 0 : 1;
      char buffer[4096];
      ssize_t got = read(*fds[i], buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, got);
      } else {  // end of output (a terminal says EIO)
        close(*fds[i]);
        *fds[i] = -1;
      }
    }
  }
  int raw = 0;
  if (waitpid(pid_, &raw, 0) != pid_) return -1;
  // Example: SIGINT (2) gives 130; the deadline's SIGKILL gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  return status_;
}

}  // namespace zanbo::test
