#include "printer_port/file_printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "printer_port/open_for_writing.h"
#include "printer_port/port_reason.h"

namespace sw {

namespace {

constexpr std::string_view kNobodyReads = "nobody reads this FIFO";
constexpr std::string_view kReaderNotReading = "the FIFO's reader is not reading";
constexpr std::string_view kNotTaking = "not taking data";

// A capture file someone deleted takes bytes that nobody will see.
bool FileDeleted(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_nlink == 0;
}

std::string OpenFailure(const std::string& path, int error) {
  if (error == ENXIO) return std::string(kNobodyReads);
  if (error == ENOENT) {
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ignored)) return "its folder does not exist";
  }
  return ErrorWords(error);
}

}  // namespace

FilePrinterPort::FilePrinterPort(const CaptureFileTarget& target, std::chrono::milliseconds time_out)
    : TransportPort(target.path, time_out), path_(target.path) {}

FilePrinterPort::~FilePrinterPort() { Close(); }

std::uint8_t FilePrinterPort::ReadStatus() {
  if (fd_ >= 0 && !fifo_ && FileDeleted(fd_)) Close();
  if (fd_ >= 0 && fifo_ && ReaderGone() && !PipeStillAtPath()) PortClose();
  if (fd_ < 0) {
    if (const std::uint8_t not_ready = Open()) return not_ready;
  }
  if (fifo_ && ReaderGone()) return NoReader();
  return Answered(kStatusTaken);
}

void FilePrinterPort::PortClose() {
  if (fd_ < 0) return;
  // Bytes still in the pipe stay there for a reader that holds it open;
  // without one, the pipe and they go with this descriptor.
  if (fifo_) Ledger().StreamLost(ReaderGone() ? QueuedBytes() : 0);
  Close();
}

bool FilePrinterPort::PortTakeBack(std::uint64_t bytes) {
  // A write that failed may have closed the file; it is found by its name.
  struct stat info {};
  if (fd_ >= 0 ? fstat(fd_, &info) != 0 : stat(path_.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) < bytes) return false;
  const off_t size = info.st_size - static_cast<off_t>(bytes);
  return (fd_ >= 0 ? ftruncate(fd_, size) : truncate(path_.c_str(), size)) == 0;
}

std::uint8_t FilePrinterPort::Reach(PortWait&) { return fd_ >= 0 ? 0 : Open(); }

std::uint8_t FilePrinterPort::DrainEnded() {
  if (!ReaderGone() || QueuedBytes() == 0) return 0;
  if (!PipeStillAtPath()) PortClose();
  return NoReader();
}

std::string_view FilePrinterPort::NotDraining() const { return kReaderNotReading; }

std::uint8_t FilePrinterPort::Open() {
  // Without blocking: a FIFO nobody reads fails at once (ENXIO) instead of
  // waiting for a reader.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  struct stat info {};
  const int fd = OpenForWriting(path_, kFlags, info);
  if (fd < 0) return Refused(kStatusIoError, OpenFailure(path_, errno));
  fd_ = fd;
  fifo_ = S_ISFIFO(info.st_mode);
  // Another program holding the FIFO open kept the pipe, and with it the
  // bytes that were thought lost: they are not written twice.
  if (fifo_ && !Ledger().Owed().empty() && QueuedBytes() >= Ledger().Owed().size()) {
    Ledger().OwedHanded(Ledger().Owed().size());
  }
  return 0;
}

ssize_t FilePrinterPort::WriteOnce(const std::uint8_t* bytes, std::size_t count) {
  return write(fd_, bytes, count);
}

// A reader that leaves wakes the wait; the next write then fails.
bool FilePrinterPort::WaitForRoom(PortWait& wait) { return wait.ForEvents(fd_, POLLOUT) != 0; }

std::uint8_t FilePrinterPort::NoRoom() { return Refused(kStatusTimedOut, fifo_ ? kReaderNotReading : kNotTaking); }

std::uint8_t FilePrinterPort::WriteFailed(int error) {
  if (error == EPIPE && fifo_) {
    // The descriptor stays open: the pipe keeps what is unread for the
    // next reader.
    if (!PipeStillAtPath()) PortClose();
    return NoReader();
  }
  PortClose();  // opened again at the next call
  return Refused(kStatusIoError, ErrorWords(error));
}

std::size_t FilePrinterPort::QueuedBytes() const {
  int unread = 0;
  if (ioctl(fd_, FIONREAD, &unread) != 0 || unread < 0) return 0;
  return static_cast<std::size_t>(unread);
}

bool FilePrinterPort::ReaderGone() const {
  pollfd entry{fd_, POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLERR) != 0;
}

bool FilePrinterPort::PipeStillAtPath() const {
  struct stat held {};
  struct stat named {};
  return fstat(fd_, &held) == 0 && stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

std::uint8_t FilePrinterPort::NoReader() { return Refused(kStatusIoError, kNobodyReads); }

void FilePrinterPort::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  fifo_ = false;
}

}  // namespace sw
