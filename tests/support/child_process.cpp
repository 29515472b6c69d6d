/*
 * Runs a program with fork and execve and moves its bytes on threads: one collects output, one
 * collects errors and, when there is input, one feeds it. The collectors append under the mutex
 * that Output and Errors take, so a test can look while the program still runs. Wait polls for the
 * end, stores the wait status and joins the threads; a stored status also tells the destructor
 * that the process is already reaped.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace sw::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
  // The pointer arrays refer to the strings of argv and environment, so both must live until
  // execve. All is built before the fork, which leaves the child little but system calls.
  const std::vector<std::string> environment = EnvironmentWith(options.environment);
  std::vector<char*> args = ExecArray(argv);
  std::vector<char*> env = ExecArray(environment);

  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Close-on-exec on every end: the program keeps only the copies dup2 makes, which drop the flag.
  // Otherwise it would hold the write end of its own input and never see that input end.
  if ((options.input && pipe2(in, O_CLOEXEC) != 0) || pipe2(out, O_CLOEXEC) != 0 ||
      pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int input = options.input ? in[0] : open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execve(args[0], args.data(), env.data());
    // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
    // from the parent.
    _exit(127);
  }
  // While the parent held these write ends, Collect would never see end of file.
  close(out[1]);
  close(err[1]);
  threads_.emplace_back([this, fd = out[0]] { Collect(fd, output_); });
  threads_.emplace_back([this, fd = err[0]] { Collect(fd, errors_); });
  if (options.input) {
    close(in[0]);
    threads_.emplace_back([fd = in[1], bytes = *options.input] {
      // A program that stops reading early ends the feed: SIGPIPE is held
      // back in this thread, so the write just fails.
      sigset_t pipe_signal;
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      std::string_view rest = bytes;
      while (!rest.empty()) {
        const ssize_t n = write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      close(fd);
    });
  }
}

ChildProcess::~ChildProcess() {
  if (!status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  for (std::thread& thread : threads_) thread.join();
}

void ChildProcess::Collect(int fd, std::string& into) {
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(mutex_);
    into.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
}

void ChildProcess::Signal(int signal_number) { kill(pid_, signal_number); }

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
  for (std::thread& thread : threads_) thread.join();
  // A second call finds the status set and comes straight here; joining the same threads again
  // would throw.
  threads_.clear();
  return status_;
}

std::string ChildProcess::Output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

std::string ChildProcess::Errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

int ExitStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  // SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace sw::test
