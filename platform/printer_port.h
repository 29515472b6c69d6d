#pragma once
// The first parallel printer port: one byte at a time with a status byte after
// each, and a status query.

#include <cstdint>

namespace sw {

// Status byte bits, as the PC's printer service reports them.
inline constexpr std::uint8_t kStatusTimeOut = 0x01;
inline constexpr std::uint8_t kStatusIoError = 0x08;
inline constexpr std::uint8_t kStatusSelected = 0x10;
inline constexpr std::uint8_t kStatusOutOfPaper = 0x20;
inline constexpr std::uint8_t kStatusAcknowledge = 0x40;
inline constexpr std::uint8_t kStatusNotBusy = 0x80;
// A byte answered with any of these was refused: time-out, I/O error, out of paper.
inline constexpr std::uint8_t kStatusFaultMask = kStatusTimeOut | kStatusIoError | kStatusOutOfPaper;

// Only these two exact values count as a ready printer.
constexpr bool IsReadyStatus(std::uint8_t status) { return status == 0x90 || status == 0x80; }

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends one byte and returns the status after the attempt. The byte was
  // taken when none of 0x29 (time-out, I/O error, out of paper) is set.
  // Returns within a bounded time whatever the printer does.
  virtual std::uint8_t PortPrintByte(std::uint8_t byte) = 0;
  // The printer's status; exactly 0x90 or 0x80 means ready. Sends nothing.
  virtual std::uint8_t PortStatus() = 0;
};

}  // namespace sw
