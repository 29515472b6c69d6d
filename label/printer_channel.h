#pragma once
// The printer channel: the one buffered output stream to the printer, with
// its off-line notice on screen row 20; and the readiness check that every
// job runs before it prints.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sw {

struct Program;

inline constexpr std::size_t kChannelBufferSize = 128;

struct PrinterChannel {
  std::array<std::uint8_t, kChannelBufferSize> buffer{};
  std::size_t fill = 0;  // 0 between write operations
};

// Start-up: sets the channel up for output; sends nothing.
void OpenPrinterChannel(Program& p);

// One write operation: the bytes in order, then everything buffered goes to
// the port. WriteLine adds the line end 13 10 first. Writes never fail.
void PrinterWrite(Program& p, std::string_view bytes);
void PrinterWriteLine(Program& p, std::string_view bytes = {});

// Sends one byte to the port and keeps the screen notice up to date.
void PrinterSendByte(Program& p, std::uint8_t byte);
void ShowPrinterOffLine(Program& p);
// True when the printer is not ready.
bool QueryPrinterStatus(Program& p);
// Returns with a ready printer (aborted false, EntryStatus 1) or after the
// user's Esc at the off-line pop-up (aborted true, EntryStatus EntryCancelled).
void CheckPrinterReady(Program& p, bool& aborted);

}  // namespace sw
