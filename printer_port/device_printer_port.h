#pragma once
// A character device: a parallel or USB printer, a serial line, or another
// device; any path under /dev but /dev/shm.
//
// - Opened as it is, never created (a plain file found there is appended
//   to). A device that fails (unplugged, out of paper) is opened again at
//   the next call; one that cannot be opened says why, with a hint (the
//   group to join, the driver to load).
// - Printer (the driver answers LPGETSTATUS): the status is the driver's, on
//   the parallel driver and on a USB printer alike mapped to the PC's status
//   byte. Writes that would block are tried again every 10 ms until the
//   time-out. The driver does not tell when the printer has printed what it
//   took, so PortDrain answers at once.
// - Serial line (a tty: /dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal): put in
//   raw mode when opened (no output processing, so CR LF stays CR LF; 8 bits;
//   no echo; the carrier line ignored). With serial settings (serial:PATH?...,
//   or the defaults for /dev/ttyS* and /dev/ttyUSB*) also the speed,
//   character size, parity, stop bits and flow control: XON/XOFF from the
//   printer holds what is sent and lets it go on; RTS/CTS is the kernel's;
//   DSR is looked at before every write. Ready while open and, with hardware
//   flow control, while CTS (or DSR) is up, where the line can tell. A line
//   held back past the time-out refuses the byte. PortDrain waits until the
//   output queue (TIOCOUTQ) is empty; closed before it is, the port writes
//   what was left in it again, first, when it next opens the line. Serial
//   settings on a device that is no tty are refused.
// - Any other device: a plain stream, ready while open.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "printer_port/printer_target.h"
#include "printer_port/transport_port.h"

namespace sw {

class DevicePrinterPort : public TransportPort {
 public:
  DevicePrinterPort(const DeviceTarget& target, std::chrono::milliseconds time_out);
  ~DevicePrinterPort() override;
  DevicePrinterPort(const DevicePrinterPort&) = delete;
  DevicePrinterPort& operator=(const DevicePrinterPort&) = delete;

  void PortClose() override;
  // On a serial line: sends the question and reads the printer's answer
  // from the line, through a descriptor of its own opened for reading.
  // Other devices cannot be asked (a USB printer is opened once, to write).
  std::optional<std::string> PortAsk(std::string_view question,
                                     const std::function<std::size_t(std::string_view)>& answer_length,
                                     std::chrono::milliseconds within) override;

 private:
  std::uint8_t ReadStatus() override;
  // What the open descriptor turned out to be.
  enum class Device { kParallelPrinter, kUsbPrinter, kSerialLine, kPlain };

  bool IsOpen() const override { return fd_ >= 0; }
  std::uint8_t Reach(PortWait& wait) override;
  // DSR flow control holds writes back while DSR is down.
  std::uint8_t MayWrite(PortWait& wait) override;
  ssize_t WriteOnce(const std::uint8_t* bytes, std::size_t count) override;
  // A serial line is polled; the parallel driver cannot be, so a busy
  // printer is tried again every 10 ms.
  bool WaitForRoom(PortWait& wait) override;
  // The printer driver's status, where there is one, says why.
  std::uint8_t NoRoom() override;
  std::uint8_t WriteFailed(int error) override;
  bool Queues() const override { return device_ == Device::kSerialLine; }
  void DropQueued() override;
  // Bytes in a serial line's output queue.
  std::size_t QueuedBytes() const override;
  std::string_view NotDraining() const override;

  // 0 with the device open, else the status of a port that is not ready.
  std::uint8_t Open();
  // 0 while the serial line's flow control lets the printer be sent to,
  // else the status of a line held back, with its reason.
  std::uint8_t LineHeld();
  // With DSR flow control: waits until DSR is up; false when the wait is
  // over first.
  bool WaitForDsr(PortWait& wait);
  // The mapped LPGETSTATUS answer of a printer, or -1 when there is none.
  int PrinterStatus() const;
  bool IsPrinter() const { return device_ == Device::kParallelPrinter || device_ == Device::kUsbPrinter; }
  void Close();

  std::string path_;
  std::optional<SerialSettings> serial_;
  int fd_ = -1;
  Device device_ = Device::kPlain;
};

}  // namespace sw
