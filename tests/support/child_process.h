#pragma once
// A program run by a test without a terminal: standard input fed from
// bytes, standard output and standard error collected, the wait status once
// it ends. For the command line's tests.

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "environment.h"

namespace sw::test {

using namespace std::chrono_literals;

class ChildProcess {
 public:
  struct Options {
    EnvironmentChanges environment;
    // Fed to standard input through a pipe, which is then closed; none:
    // standard input is /dev/null.
    std::optional<std::string> input;
  };

  // Starts `argv` (argv[0] a path).
  ChildProcess(const std::vector<std::string>& argv, const Options& options);
  // Kills the program if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal_number);
  pid_t Pid() const { return pid_; }
  // The wait status once the program has ended and its output is read;
  // nullopt on time-out.
  std::optional<int> Wait(std::chrono::milliseconds timeout = 30s);
  // What it wrote so far (all of it after Wait).
  std::string Output() const;
  std::string Errors() const;

 private:
  void Collect(int fd, std::string& into);

  pid_t pid_ = -1;
  std::optional<int> status_;
  mutable std::mutex mutex_;
  std::string output_;
  std::string errors_;
  std::vector<std::thread> threads_;
};

// The exit status of a wait status: the program's own, or 128 + the signal
// that ended it.
int ExitStatus(int wait_status);

}  // namespace sw::test
