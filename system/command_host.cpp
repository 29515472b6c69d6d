#include "system/command_host.h"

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
