#include "printer_port/standard_output_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>


namespace sw {
namespace {

constexpr int kOutput = STDOUT_FILENO;
constexpr std::string_view kReaderGone = "the program reading it has ended";
constexpr std::string_view kNotReading = "the program reading it is not reading";

}  // namespace

StandardOutputPort::StandardOutputPort(std::chrono::milliseconds time_out)
    : TransportPort("standard output", time_out) {}

StandardOutputPort::~StandardOutputPort() {
  if (own_ >= 0) close(own_);
}

std::uint8_t StandardOutputPort::Reach(PortWait&) {
  if (!looked_) {
    struct stat info {};
    if (fstat(kOutput, &info) != 0) return Refused(kStatusIoError, "is not open");
    if (isatty(kOutput) == 1) return Refused(kStatusIoError, "is a terminal; send it to a file or a program");
    socket_ = S_ISSOCK(info.st_mode);
    pipe_ = S_ISFIFO(info.st_mode) || socket_;
    looked_ = true;
    if (S_ISFIFO(info.st_mode)) {
      // A description of the pipe of its own, which may be non-blocking
      // without changing the one shared with whoever started the program:
      // written without a poll before every write. Where it cannot be had
      // (no /proc), the shared one is polled.
      own_ = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      // SIGPIPE is held back while the port writes to the pipe, which is
      // from now on until it is done with it.
      pipe_held_.emplace();
    }
  }
  return 0;
}

std::uint8_t StandardOutputPort::ReadStatus() {
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  if (pipe_ && ReaderGone()) return Refused(kStatusIoError, kReaderGone);
  return Answered(kStatusTaken);
}

bool StandardOutputPort::ReaderGone() const {
  pollfd entry{kOutput, POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & (POLLERR | POLLHUP)) != 0;
}

ssize_t StandardOutputPort::WriteOnce(const std::uint8_t* bytes, std::size_t count) {
  // A socket can be told not to block, and not to raise SIGPIPE, call by call.
  if (socket_) return send(kOutput, bytes, count, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (own_ >= 0) return write(own_, bytes, count);
  if (pipe_) {
    // The descriptor is shared with whoever started the program, so it
    // stays blocking: it is written only once the pipe has room, and then
    // no more than a pipe takes at once, so that a reader that stops never
    // holds the write past the time-out. A reader that has left is found
    // by the write itself.
    pollfd entry{kOutput, POLLOUT, 0};
    if (poll(&entry, 1, 0) == 0) {
      errno = EAGAIN;
      return -1;
    }
    count = std::min<std::size_t>(count, PIPE_BUF);
  }
  return write(kOutput, bytes, count);
}

bool StandardOutputPort::WaitForRoom(PortWait& wait) { return wait.ForEvents(kOutput, POLLOUT) != 0; }

std::uint8_t StandardOutputPort::NoRoom() { return Refused(kStatusTimedOut, kNotReading); }

std::uint8_t StandardOutputPort::WriteFailed(int error) {
  if (error == EPIPE && pipe_held_) pipe_held_->Raised();
  return error == EPIPE ? Refused(kStatusIoError, kReaderGone) : Refused(kStatusIoError, ErrorWords(error));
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
