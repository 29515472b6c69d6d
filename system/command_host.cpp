#include "system/command_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace sw {

StandardErrorHost::StandardErrorHost() : on_terminal_(isatty(STDERR_FILENO) == 1) {}

void StandardErrorHost::Tell(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere to say it
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

int StandardErrorHost::TerminalColumns() const {
  winsize size{};
  if (!on_terminal_ || ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

bool StandardErrorHost::StandardOutputIsATerminal() const { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorHost::StandardOutputReaderGone() const {
  // A pipe without a reader polls as an error or a hang-up.
  pollfd entry{STDOUT_FILENO, POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & (POLLERR | POLLHUP)) != 0;
}

std::int64_t StandardErrorHost::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void StandardErrorHost::Sleep(int milliseconds) {
  // A signal ends the wait early, so a stop request is noticed at once.
  const timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&wait, nullptr);
}

}  // namespace sw
