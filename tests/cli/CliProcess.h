// zanbo-cli run as a child process with its output on pipes, for tests.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace zanbo::test {

class CliProcess {
 public:
  // Starts the program with args; env entries are set (or replaced) in its environment.
  // With onTerminal its output goes to a pseudo-terminal instead of two pipes.
  CliProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
             bool onTerminal = false);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  void Signal(int signal);
  // Reads the output until the program ends (at most timeoutMs, then it is killed) and
  // returns its exit status: the code, 128 + the signal that ended it, or -1 when killed.
  int Finish(int timeoutMs = 60000);

  const std::string& out() const { return out_; }  // the terminal's bytes when onTerminal
  const std::string& err() const { return err_; }

 private:
  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
  int status_ = -1;
};

}  // namespace zanbo::test
