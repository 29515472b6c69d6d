#pragma once
// The first parallel port on Linux, standing on whatever the printer target
// names: a printer device, a capture file or FIFO, or a network printer.
//
// Contract:
// - Nothing is opened until the first call; after that the port stays open.
//   A port that failed is opened (or connected) again at the next call.
// - No call blocks much longer than the time-out (3 s unless told).
// - PortPrintByte hands over exactly the one byte with one write, unchanged.
//   Taken: 0x90. Refused, and then not written at all: a status with
//   time-out 0x01 (could not be handed over in time, e.g. 0x11), I/O error
//   0x08 (no device, no space, connection lost, no reader) or out of paper
//   0x20. A refused byte can simply be offered again.
// - PortStatus sends nothing. 0x90 (or 0x80 from a device) means ready;
//   a port that cannot be opened gives 0x08 (0x01 when a connection could
//   not be made within the time-out).
// - Printer device (LPGETSTATUS answered): the status is the driver's, on the
//   parallel driver and on a USB printer alike mapped to the PC's status
//   byte. A device without that request is a plain stream, ready while open.
//   Writes that would block are tried again every 10 ms until the time-out.
// - Capture file: appended to, ready while it can be written; a deleted one
//   is made again at the next status query. FIFO: a stream, not ready while
//   nobody reads it, a full one waited for until the time-out.
// - Network printer: ready while a connection is open or can be made within
//   the time-out. A connection the printer closed while idle is made again
//   before the next byte; one that breaks under a byte refuses it.
//   SIGPIPE is never raised.

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/printer_port.h"
#include "platform/printer_target.h"

struct addrinfo;

namespace sw {

inline constexpr std::chrono::milliseconds kDefaultPortTimeOut{3000};

class LinuxPrinterPort : public PrinterPort {
 public:
  explicit LinuxPrinterPort(PrinterTarget target, std::chrono::milliseconds time_out = kDefaultPortTimeOut);
  ~LinuxPrinterPort() override;
  LinuxPrinterPort(const LinuxPrinterPort&) = delete;
  LinuxPrinterPort& operator=(const LinuxPrinterPort&) = delete;

  std::uint8_t PortPrintByte(std::uint8_t byte) override;
  std::uint8_t PortStatus() override;

 private:
  using Clock = std::chrono::steady_clock;

  // What the open descriptor turned out to be.
  enum class Stream { kClosed, kFile, kFifo, kParallel, kUsb, kPlainDevice, kSocket };

  struct HostLookup;  // a name lookup that may outlive one call

  // 0 when the port is open, else the status of a port that is not ready.
  std::uint8_t EnsureOpen(Clock::time_point deadline);
  std::uint8_t OpenPath();
  std::uint8_t Connect(Clock::time_point deadline);
  // The addresses of the network printer (freeaddrinfo them), or a status.
  std::uint8_t Lookup(Clock::time_point deadline, ::addrinfo*& found);
  std::uint8_t WriteByte(std::uint8_t byte, Clock::time_point deadline);
  void WaitUntilWritable(Clock::time_point deadline) const;
  // The mapped LPGETSTATUS answer of a printer device, or -1 when it failed.
  int DeviceStatus() const;
  std::uint8_t HardError(int error);
  void Close();

  PrinterTarget target_;
  std::chrono::milliseconds time_out_;
  int fd_ = -1;
  Stream stream_ = Stream::kClosed;
  std::unique_ptr<HostLookup> lookup_;
};

}  // namespace sw
