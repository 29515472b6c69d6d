#include "platform/linux_printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace sw {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kReady = kStatusNotBusy | kStatusSelected;     // 0x90
constexpr std::uint8_t kTimedOut = kStatusSelected | kStatusTimeOut;  // 0x11
constexpr unsigned kUsbMajor = 180;
// The parallel driver cannot be polled: a busy printer is tried this often.
constexpr auto kDeviceRetryPause = 10ms;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The events that came before the deadline; 0 when none came.
short PollUntil(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return entry.revents;
    if (ready == 0) return 0;
    if (errno != EINTR) return POLLERR;
  }
}

// Reads and drops whatever the printer sent; true when it has closed the
// connection or the connection is broken.
bool PeerClosed(int fd) {
  char discarded[256];
  for (int round = 0; round < 64; ++round) {
    const ssize_t got = recv(fd, discarded, sizeof discarded, MSG_DONTWAIT);
    if (got > 0) continue;
    if (got == 0) return true;
    if (errno == EINTR) continue;
    return errno != EAGAIN && errno != EWOULDBLOCK;
  }
  return false;
}

// True when nobody reads the FIFO any more: its reader went away.
bool ReaderGone(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLERR) != 0;
}

// A capture file someone deleted takes bytes that nobody will see.
bool FileDeleted(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_nlink == 0;
}

// The printer driver's status register; -1 with errno set when it has none.
int LpGetStatus(int fd, int& raw) {
  int answered = -1;
  do {
    answered = ioctl(fd, LPGETSTATUS, &raw);
  } while (answered < 0 && errno == EINTR);
  return answered;
}

// Writing to a FIFO whose reader has gone raises SIGPIPE, which would end
// the program. It is held back while the byte is written, and the one the
// write raised is taken so that it is never delivered.
class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~BrokenPipeHeld() {
    if (raised_ && sigismember(&previous_, SIGPIPE) == 0) {
      const timespec no_wait{};
      while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;
  void Raised() { raised_ = true; }

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool raised_ = false;
};

}  // namespace

// A host name is looked up in the background (a resolver can take longer
// than the time-out); a lookup still running when a call's time is up is
// waited for again by the next call.
struct LinuxPrinterPort::HostLookup {
  HostLookup(const std::string& host_name, std::string port_text)
      : host(host_name), service(std::move(port_text)) {
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    request.ar_name = host.c_str();
    request.ar_service = service.c_str();
    request.ar_request = &hints;
  }
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  std::string host;
  std::string service;
  addrinfo hints{};
  gaicb request{};
};

LinuxPrinterPort::LinuxPrinterPort(PrinterTarget target, std::chrono::milliseconds time_out)
    : target_(std::move(target)), time_out_(time_out) {}

LinuxPrinterPort::~LinuxPrinterPort() {
  Close();
  if (!lookup_) return;
  // The resolver writes into the request until it has finished with it.
  // It is waited for no longer than one time-out; a lookup still running
  // then is left to the resolver (the program is ending).
  if (gai_cancel(&lookup_->request) == EAI_NOTCANCELED) {
    const gaicb* const waiting[] = {&lookup_->request};
    const Clock::time_point deadline = Clock::now() + time_out_;
    while (gai_error(&lookup_->request) == EAI_INPROGRESS && Clock::now() < deadline) {
      const int left = MillisecondsLeft(deadline);
      const timespec wait{left / 1000, (left % 1000) * 1000000L};
      gai_suspend(waiting, 1, &wait);
    }
    if (gai_error(&lookup_->request) == EAI_INPROGRESS) {
      static_cast<void>(lookup_.release());
      return;
    }
  }
  if (lookup_->request.ar_result != nullptr) freeaddrinfo(lookup_->request.ar_result);
}

std::uint8_t LinuxPrinterPort::PortPrintByte(std::uint8_t byte) {
  const Clock::time_point deadline = Clock::now() + time_out_;
  // Before every byte the connection is looked at for a close by the printer
  // (print servers drop idle connections, and a printer may end a job in the
  // middle), so that no byte is handed to a connection that can no longer
  // deliver it.
  if (stream_ == Stream::kSocket && PeerClosed(fd_)) Close();
  if (const std::uint8_t not_ready = EnsureOpen(deadline)) return not_ready;
  return WriteByte(byte, deadline);
}

std::uint8_t LinuxPrinterPort::PortStatus() {
  const Clock::time_point deadline = Clock::now() + time_out_;
  if ((stream_ == Stream::kSocket && PeerClosed(fd_)) || (stream_ == Stream::kFile && FileDeleted(fd_)) ||
      (stream_ == Stream::kFifo && ReaderGone(fd_))) {
    Close();
  }
  if (const std::uint8_t not_ready = EnsureOpen(deadline)) return not_ready;
  if (stream_ != Stream::kParallel && stream_ != Stream::kUsb) return kReady;
  const int status = DeviceStatus();
  if (status >= 0) return static_cast<std::uint8_t>(status);
  Close();  // unplugged: opened again next time
  return kStatusIoError;
}

std::uint8_t LinuxPrinterPort::EnsureOpen(Clock::time_point deadline) {
  if (fd_ >= 0) return 0;
  switch (target_.kind) {
    case PrinterTargetKind::kDevice:
    case PrinterTargetKind::kCaptureFile: return OpenPath();
    case PrinterTargetKind::kNetwork: return Connect(deadline);
    case PrinterTargetKind::kInvalid: break;
  }
  return kStatusIoError;
}

std::uint8_t LinuxPrinterPort::OpenPath() {
  // Without blocking: a FIFO nobody reads fails at once (ENXIO) instead of
  // waiting for a reader. Appending also keeps a plain file under /dev/ from
  // being overwritten.
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (target_.kind == PrinterTargetKind::kCaptureFile) flags |= O_CREAT;
  int fd = -1;
  do {
    fd = open(target_.path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kStatusIoError;  // missing, unplugged (ENODEV), held (EBUSY), no reader

  struct stat info {};
  if (fstat(fd, &info) != 0) {
    close(fd);
    return kStatusIoError;
  }
  fd_ = fd;
  if (S_ISREG(info.st_mode)) {
    stream_ = Stream::kFile;
  } else if (S_ISFIFO(info.st_mode)) {
    stream_ = Stream::kFifo;
  } else if (S_ISCHR(info.st_mode)) {
    stream_ = major(info.st_rdev) == kUsbMajor ? Stream::kUsb : Stream::kParallel;
    int raw = 0;
    if (LpGetStatus(fd, raw) < 0) {
      if (errno != ENOTTY && errno != EINVAL) {
        Close();
        return kStatusIoError;
      }
      stream_ = Stream::kPlainDevice;
    }
  } else {
    stream_ = Stream::kPlainDevice;
  }
  return 0;
}

std::uint8_t LinuxPrinterPort::Lookup(Clock::time_point deadline, ::addrinfo*& found) {
  found = nullptr;
  std::string service = std::to_string(target_.port);
  if (!lookup_) {
    // An address needs no resolver and is read at once.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    if (getaddrinfo(target_.host.c_str(), service.c_str(), &hints, &found) == 0) return 0;
    found = nullptr;
    lookup_ = std::make_unique<HostLookup>(target_.host, std::move(service));
    gaicb* requests[] = {&lookup_->request};
    if (getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
      lookup_.reset();
      return kStatusIoError;
    }
  }
  for (;;) {
    const int state = gai_error(&lookup_->request);
    if (state != EAI_INPROGRESS) {
      addrinfo* const result = lookup_->request.ar_result;
      lookup_.reset();
      if (state == 0 && result != nullptr) {
        found = result;
        return 0;
      }
      if (result != nullptr) freeaddrinfo(result);
      return kStatusIoError;
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return kStatusTimeOut;
    const timespec wait{left / 1000, (left % 1000) * 1000000L};
    const gaicb* const waiting[] = {&lookup_->request};
    gai_suspend(waiting, 1, &wait);
  }
}

std::uint8_t LinuxPrinterPort::Connect(Clock::time_point deadline) {
  addrinfo* addresses = nullptr;
  if (const std::uint8_t failed = Lookup(deadline, addresses)) return failed;
  std::uint8_t failure = kStatusIoError;
  for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
    const int fd =
        socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) continue;
    int connected = connect(fd, address->ai_addr, address->ai_addrlen);
    if (connected < 0 && (errno == EINPROGRESS || errno == EINTR)) {
      if (PollUntil(fd, POLLOUT, deadline) == 0) {
        close(fd);
        failure = kStatusTimeOut;
        break;
      }
      int error = 0;
      socklen_t size = sizeof error;
      connected = (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) ? 0 : -1;
    }
    if (connected == 0) {
      fd_ = fd;
      stream_ = Stream::kSocket;
      break;
    }
    close(fd);
  }
  freeaddrinfo(addresses);
  return fd_ >= 0 ? 0 : failure;
}

std::uint8_t LinuxPrinterPort::WriteByte(std::uint8_t byte, Clock::time_point deadline) {
  std::optional<BrokenPipeHeld> held;
  if (stream_ == Stream::kFifo) held.emplace();
  for (;;) {
    const ssize_t written =
        stream_ == Stream::kSocket ? send(fd_, &byte, 1, MSG_NOSIGNAL) : write(fd_, &byte, 1);
    if (written == 1) return kReady;
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) {
      if (error == EPIPE && held) held->Raised();
      return HardError(error);
    }
    if (Clock::now() >= deadline) {
      const int status = DeviceStatus();
      return static_cast<std::uint8_t>((status < 0 ? kTimedOut : status) | kStatusTimeOut);
    }
    WaitUntilWritable(deadline);
  }
}

void LinuxPrinterPort::WaitUntilWritable(Clock::time_point deadline) const {
  if (stream_ == Stream::kFifo || stream_ == Stream::kSocket) {
    PollUntil(fd_, POLLOUT, deadline);
    return;
  }
  std::this_thread::sleep_for(std::min<Clock::duration>(kDeviceRetryPause, deadline - Clock::now()));
}

int LinuxPrinterPort::DeviceStatus() const {
  if (stream_ != Stream::kParallel && stream_ != Stream::kUsb) return -1;
  int raw = 0;
  if (LpGetStatus(fd_, raw) < 0) return -1;
  return stream_ == Stream::kUsb ? StatusFromUsbPortStatus(raw) : StatusFromParallelRegister(raw);
}

std::uint8_t LinuxPrinterPort::HardError(int error) {
  // The printer drivers report a printer out of paper as "no space left".
  const bool printer = stream_ == Stream::kParallel || stream_ == Stream::kUsb;
  const std::uint8_t fault = (printer && error == ENOSPC) ? kStatusOutOfPaper : kStatusIoError;
  const int status = DeviceStatus();
  Close();  // opened or connected again at the next call
  return static_cast<std::uint8_t>((status < 0 ? 0 : status) | fault);
}

void LinuxPrinterPort::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  stream_ = Stream::kClosed;
}

}  // namespace sw
