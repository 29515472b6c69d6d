#pragma once
// The printer channel: the one buffered output stream to the printer, which
// offers a refused byte again until the printer takes it or the user gives
// the printer up; and the readiness check every job on the screen runs
// before it prints.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "label/printer_watch.h"
#include "platform/printer_port.h"
#include "ui/screen.h"

namespace sw {

inline constexpr std::size_t kChannelBufferSize = 128;

class PrinterChannel {
 public:
  // Sends nothing yet.
  PrinterChannel(PrinterPort& port, PrinterWatch& watch);
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // One write operation: the bytes in order, then everything buffered goes to
  // the port. WriteLine adds the line end 13 10 first. Writes never fail.
  void Write(std::string_view bytes);
  void WriteLine(std::string_view bytes = {});

  // Returns with a ready printer (PrinterAborted false, EntryStatus 1) or
  // after the user's Esc at the off-line pop-up it shows on `screen`
  // (PrinterAborted true, EntryStatus EntryCancelled).
  void CheckPrinterReady(Screen& screen);
  // Set when the user gave the printer up; the channel then discards what it
  // is given until a readiness check finds the printer ready.
  bool PrinterAborted() const { return aborted_; }

  // Bytes waiting in the buffer: 0 between write operations.
  std::size_t Buffered() const { return fill_; }

 private:
  void Append(std::uint8_t byte);
  void Flush();
  void EndWrite();
  // Hands one byte to the port, offering it again while it is refused.
  void SendByte(std::uint8_t byte);
  // True when the printer is not ready.
  bool QueryStatus();

  PrinterPort& port_;
  PrinterWatch& watch_;
  std::array<std::uint8_t, kChannelBufferSize> buffer_{};
  std::size_t fill_ = 0;
  bool aborted_ = false;
};

}  // namespace sw
