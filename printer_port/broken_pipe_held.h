#pragma once
// Writing to a pipe or socket whose reader has gone raises SIGPIPE, which
// would end the program. While one of these lives SIGPIPE is held back, and
// one raised meanwhile (by a write of the program's own, or of a library it
// calls, such as the spooler's) is taken so that it is never delivered: the
// write just fails with EPIPE.

#include <signal.h>

#include <cerrno>
#include <ctime>

namespace sw {

class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~BrokenPipeHeld() {
    // A library's write says nothing of the signal: what is pending counts.
    sigset_t pending;
    sigemptyset(&pending);
    if (!raised_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) raised_ = true;
    if (raised_ && sigismember(&previous_, SIGPIPE) == 0) {
      const timespec no_wait{};
      while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;
  // A write failed with EPIPE: the signal it raised is taken.
  void Raised() { raised_ = true; }

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool raised_ = false;
};

}  // namespace sw
