#include "printer_port/standard_output_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "printer_port/broken_pipe_held.h"

namespace sw {
namespace {

constexpr int kOutput = STDOUT_FILENO;
constexpr std::string_view kReaderGone = "the program reading it has ended";
constexpr std::string_view kNotReading = "the program reading it is not reading";

}  // namespace

StandardOutputPort::StandardOutputPort(std::chrono::milliseconds time_out)
    : TransportPort("standard output", time_out) {}

std::uint8_t StandardOutputPort::Reach(PortWait&) {
  if (!looked_) {
    struct stat info {};
    if (fstat(kOutput, &info) != 0) return Refused(kStatusIoError, "is not open");
    if (isatty(kOutput) == 1) return Refused(kStatusIoError, "is a terminal; send it to a file or a program");
    pipe_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    looked_ = true;
  }
  if (pipe_ && ReaderGone()) return Refused(kStatusIoError, kReaderGone);
  return 0;
}

std::uint8_t StandardOutputPort::PortStatus() {
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  return Answered(kStatusTaken);
}

bool StandardOutputPort::ReaderGone() const {
  pollfd entry{kOutput, POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & (POLLERR | POLLHUP)) != 0;
}

std::size_t StandardOutputPort::Write(const std::uint8_t* bytes, std::size_t count, PortWait& wait,
                                      std::uint8_t& status) {
  std::optional<BrokenPipeHeld> held;
  if (pipe_) {
    held.emplace();
    // Written only once the pipe has room, so that a reader that stops
    // never holds the write past the time-out.
    const short events = wait.ForEvents(kOutput, POLLOUT);
    if (events == 0) {
      status = Refused(kStatusTimedOut, kNotReading);
      return 0;
    }
  }
  for (;;) {
    const ssize_t written = write(kOutput, bytes, pipe_ ? 1 : count);
    if (written > 0) return static_cast<std::size_t>(written);
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error == EPIPE && held) held->Raised();
    status =
        error == EPIPE ? Refused(kStatusIoError, kReaderGone) : Refused(kStatusIoError, ErrorWords(error));
    return 0;
  }
}

std::size_t StandardOutputPort::QueuedBytes() const {
  int unread = 0;
  if (ioctl(kOutput, FIONREAD, &unread) != 0 || unread < 0) return 0;
  return static_cast<std::size_t>(unread);
}

std::uint8_t StandardOutputPort::DrainEnded() {
  return ReaderGone() ? Refused(kStatusIoError, kReaderGone) : 0;
}

std::string_view StandardOutputPort::NotDraining() const { return kNotReading; }

}  // namespace sw
