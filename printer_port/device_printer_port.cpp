#include "printer_port/device_printer_port.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "printer_port/open_for_writing.h"
#include "printer_port/port_reason.h"

namespace sw {

namespace {

constexpr unsigned kUsbPrinterMajor = 180;
// The parallel driver cannot be polled: a busy printer is tried this often.
constexpr std::chrono::milliseconds kDeviceRetryPause{10};
// A serial line whose output queue does not empty.
constexpr std::string_view kLineNotSending = "serial line not sending (flow control holding it?)";
// How often DSR is looked at while it holds a write back.
constexpr std::chrono::milliseconds kModemLinePause{10};
// A serial printer that holds its hardware flow control line down.
constexpr std::string_view kCtsDown = "CTS is down (printer off, or the cable?)";
constexpr std::string_view kDsrDown = "DSR is down (printer off, or the cable?)";

// The printer driver's status register; -1 with errno set when it has none.
int LpGetStatus(int fd, int& raw) {
  int answered = -1;
  do {
    answered = ioctl(fd, LPGETSTATUS, &raw);
  } while (answered < 0 && errno == EINTR);
  return answered;
}

// What a status that is not ready means, the most pressing first.
std::string_view StatusWords(std::uint8_t status) {
  if (status & kStatusOutOfPaper) return "out of paper";
  if (status & kStatusIoError) return "printer reports an error (off line, or a jam?)";
  if (!(status & kStatusSelected)) return "printer off line (press its on-line button)";
  if (!(status & kStatusNotBusy)) return "printer busy";
  return "printer not taking data";
}

// The group that owns the device, when it is one a user can be added to.
std::string DeviceGroup(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || info.st_gid == 0) return {};
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(4096);
  if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return {};
  return found->gr_name;
}

// Why the device could not be opened, with what to do about it.
std::string OpenFailure(const std::string& path, int error) {
  const std::string_view name = path;
  const bool serial = name.starts_with("/dev/tty");
  switch (error) {
    case EACCES:
    case EPERM: {
      const std::string group = DeviceGroup(path);
      if (!group.empty()) return "permission denied (add yourself to group " + group + ")";
      return "permission denied (a udev rule can give it to your group)";
    }
    case ENOENT:
      if (name.starts_with("/dev/lp"))
        return "no such device (is the printer driver loaded? try /dev/usb/lp0)";
      if (name.starts_with("/dev/usb/")) return "no such device (is the printer plugged in and switched on?)";
      if (serial) return "no such device (is the serial adapter plugged in?)";
      return "no such device";
    case ENODEV:
    case ENXIO: return "no such device (is the printer plugged in and switched on?)";
    case EBUSY: return "in use by another program (a print spooler?)";
    case EIO: return "printer off line or in error";
    default: return ErrorWords(error);
  }
}

// Raw mode: every byte leaves as it was given (no CR before LF), 8 bits,
// no parity, no echo; the carrier line does not hold the output. With
// settings, the line is set as they say.
std::string MakeRaw(int fd, const std::optional<SerialSettings>& settings) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return "cannot set raw mode: " + ErrorWords(errno);
  if (settings) {
    if (!SetSerialModes(modes, *settings)) return "cannot set " + std::to_string(settings->baud) + " baud";
  } else {
    cfmakeraw(&modes);
    modes.c_cflag |= CLOCAL | CREAD;
  }
  if (tcsetattr(fd, TCSANOW, &modes) != 0) return "cannot set raw mode: " + ErrorWords(errno);
  return {};
}

// The modem lines of a serial line (TIOCM_CTS, TIOCM_DSR...), or -1 where
// the line cannot tell (a pseudo-terminal has none).
int ModemLines(int fd) {
  int lines = 0;
  return ioctl(fd, TIOCMGET, &lines) == 0 ? lines : -1;
}

}  // namespace

DevicePrinterPort::DevicePrinterPort(const DeviceTarget& target, std::chrono::milliseconds time_out)
    : TransportPort(target.path, time_out), path_(target.path), serial_(target.serial) {}

DevicePrinterPort::~DevicePrinterPort() { Close(); }

std::uint8_t DevicePrinterPort::ReadStatus() {
  if (fd_ < 0) {
    if (const std::uint8_t not_ready = Open()) return not_ready;
  }
  if (device_ == Device::kSerialLine) {
    if (const std::uint8_t held = LineHeld()) return held;
  }
  if (!IsPrinter()) return Answered(kStatusTaken);
  const int status = PrinterStatus();
  if (status < 0) {
    Close();  // unplugged: opened again next time
    return Refused(kStatusIoError, "printer gone (unplugged or switched off?)");
  }
  const auto pc_status = static_cast<std::uint8_t>(status);
  return IsReadyStatus(pc_status) ? Answered(pc_status) : Refused(pc_status, StatusWords(pc_status));
}

void DevicePrinterPort::DropQueued() { tcflush(fd_, TCOFLUSH); }

void DevicePrinterPort::PortClose() {
  if (fd_ < 0) return;
  // What the line answers after a job is not an answer to its questions.
  ForgetQuestions();
  if (device_ == Device::kSerialLine) {
    // What is still queued is written again at the next open; dropping it
    // here also spares close() its wait for a line that does not send.
    const std::size_t queued = QueuedBytes();
    Ledger().StreamLost(queued);
    if (queued > 0) tcflush(fd_, TCOFLUSH);
  }
  Close();
}

std::optional<std::string> DevicePrinterPort::PortAsk(
    std::string_view question, const std::function<std::size_t(std::string_view)>& answer_length,
    std::chrono::milliseconds within) {
  PortWait wait = StartWait(within);
  if (Reach(wait) != 0 || device_ != Device::kSerialLine || HandOwed(wait) != 0) return std::nullopt;
  int reader = -1;
  do {
    reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (reader < 0 && errno == EINTR);
  if (reader < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{reader};
  // What the printer said before is not the answer.
  tcflush(reader, TCIFLUSH);
  return Ask(reader, question, answer_length, wait);
}

std::uint8_t DevicePrinterPort::Reach(PortWait&) { return fd_ >= 0 ? 0 : Open(); }

std::string_view DevicePrinterPort::NotDraining() const { return kLineNotSending; }

std::uint8_t DevicePrinterPort::Open() {
  // Without blocking: a serial line does not wait for its carrier, and a
  // busy printer is tried again instead of waited for. Appending keeps a
  // plain file under /dev from being overwritten.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  struct stat info {};
  const int fd = OpenForWriting(path_, kFlags, info);
  if (fd < 0) return Refused(kStatusIoError, OpenFailure(path_, errno));
  fd_ = fd;
  device_ = Device::kPlain;
  if (isatty(fd)) {
    if (const std::string what = MakeRaw(fd, serial_); !what.empty()) {
      Close();
      return Refused(kStatusIoError, what);
    }
    device_ = Device::kSerialLine;
    return 0;
  }
  if (serial_) {
    Close();
    return Refused(kStatusIoError, "not a serial line");
  }
  if (!S_ISCHR(info.st_mode)) return 0;
  int raw = 0;
  if (LpGetStatus(fd, raw) == 0) {
    device_ = major(info.st_rdev) == kUsbPrinterMajor ? Device::kUsbPrinter : Device::kParallelPrinter;
  } else if (errno != ENOTTY && errno != EINVAL) {
    const int error = errno;
    Close();
    return Refused(kStatusIoError, ErrorWords(error));
  }
  return 0;
}

std::uint8_t DevicePrinterPort::LineHeld() {
  if (!serial_ || (serial_->flow != FlowControl::kHard && serial_->flow != FlowControl::kDtrDsr)) return 0;
  const int lines = ModemLines(fd_);
  if (lines < 0) return 0;
  if (serial_->flow == FlowControl::kHard && !(lines & TIOCM_CTS)) return Refused(kStatusIoError, kCtsDown);
  if (serial_->flow == FlowControl::kDtrDsr && !(lines & TIOCM_DSR)) return Refused(kStatusIoError, kDsrDown);
  return 0;
}

bool DevicePrinterPort::WaitForDsr(PortWait& wait) {
  if (!serial_ || serial_->flow != FlowControl::kDtrDsr) return true;
  for (;;) {
    const int lines = ModemLines(fd_);
    if (lines < 0 || (lines & TIOCM_DSR)) return true;
    if (!wait.Pause(kModemLinePause)) return false;
  }
}

std::uint8_t DevicePrinterPort::MayWrite(PortWait& wait) {
  if (device_ == Device::kSerialLine && !WaitForDsr(wait)) return Refused(kStatusTimedOut, kDsrDown);
  return 0;
}

ssize_t DevicePrinterPort::WriteOnce(const std::uint8_t* bytes, std::size_t count) {
  return write(fd_, bytes, count);
}

bool DevicePrinterPort::WaitForRoom(PortWait& wait) {
  return device_ == Device::kSerialLine ? wait.ForEvents(fd_, POLLOUT) != 0 : wait.Pause(kDeviceRetryPause);
}

std::uint8_t DevicePrinterPort::NoRoom() {
  const int printer = PrinterStatus();
  if (printer < 0)
    return Refused(kStatusTimedOut, device_ == Device::kSerialLine ? kLineNotSending : "not taking data");
  // The driver's own status says why, with the time-out bit.
  const auto pc_status = static_cast<std::uint8_t>(printer | kStatusTimeOut);
  return Refused(pc_status, StatusWords(static_cast<std::uint8_t>(printer)));
}

std::uint8_t DevicePrinterPort::WriteFailed(int error) {
  // The printer drivers report a printer out of paper as "no space left".
  const bool out_of_paper = IsPrinter() && error == ENOSPC;
  const int printer = PrinterStatus();
  PortClose();  // opened again at the next call
  const auto fault = out_of_paper ? kStatusOutOfPaper : kStatusIoError;
  const std::string what = out_of_paper      ? "out of paper"
                           : error == ENOSPC ? "device full"
                                             : ErrorWords(error);
  return Refused(static_cast<std::uint8_t>((printer < 0 ? 0 : printer) | fault), what);
}

int DevicePrinterPort::PrinterStatus() const {
  if (!IsPrinter()) return -1;
  int raw = 0;
  if (LpGetStatus(fd_, raw) < 0) return -1;
  return device_ == Device::kUsbPrinter ? StatusFromUsbPortStatus(raw) : StatusFromParallelRegister(raw);
}

std::size_t DevicePrinterPort::QueuedBytes() const {
  int queued = 0;
  if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

void DevicePrinterPort::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  device_ = Device::kPlain;
}

}  // namespace sw
