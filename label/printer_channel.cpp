#include "label/printer_channel.h"

#include "label/printer_commands.h"
#include "platform/pc_keys.h"
#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

// While the printer refuses a byte, the channel offers it again about once a
// second.
constexpr int kRetryWaitMs = 1000;

}  // namespace

PrinterChannel::PrinterChannel(PrinterPort& port, PrinterWatch& watch) : port_(port), watch_(watch) {}

void PrinterChannel::Flush() {
  watch_.BeforeSending();
  for (std::size_t i = 0; i < fill_; ++i) SendByte(buffer_[i]);
  fill_ = 0;
}

void PrinterChannel::Append(std::uint8_t byte) {
  buffer_[fill_++] = byte;
  if (fill_ == kChannelBufferSize) Flush();
}

void PrinterChannel::EndWrite() {
  Flush();
  watch_.AfterWrite();
}

void PrinterChannel::Write(std::string_view bytes) {
  for (const char c : bytes) Append(static_cast<std::uint8_t>(c));
  EndWrite();
}

void PrinterChannel::WriteLine(std::string_view bytes) {
  for (const char c : bytes) Append(static_cast<std::uint8_t>(c));
  for (const char c : kLineEnd) Append(static_cast<std::uint8_t>(c));
  EndWrite();
}

void PrinterChannel::SendByte(std::uint8_t byte) {
  // After the user gave the printer up, nothing more is offered to it until a
  // readiness check finds it ready again.
  if (aborted_) return;
  // A refused byte is offered again until the printer takes it, so a label
  // never comes out with bytes missing.
  while ((port_.PortPrintByte(byte) & kStatusFaultMask) != 0) {
    watch_.PrinterRefused(port_.PortReason());
    if (watch_.WaitBeforeRetry(kRetryWaitMs)) {
      aborted_ = true;
      return;
    }
  }
  watch_.PrinterTook();
}

bool PrinterChannel::QueryStatus() { return !IsReadyStatus(port_.PortStatus()); }

void PrinterChannel::CheckPrinterReady(Screen& screen) {
  Console& console = screen.console;
  aborted_ = false;
  for (;;) {
    console.SetBackground(0);
    screen.EntryStatus = 1;
    if (!QueryStatus()) return;
    Beep(console);
    OpenPopup(screen, {.X1 = 20, .Y1 = 12, .X2 = 67, .Y2 = 16, .Foreground = 15, .Background = 4,
                       .FrameStyle = 2, .Title = " ERROR - PRINTER OFF LINE  "});
    SetCursorShape(console, HiddenCursor);
    console.WriteText("\r\n");
    console.WriteText("  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT");
    const int key = console.ReadKeyCode();
    ClosePopup(screen);
    SetCursorShape(console, NormalCursor);
    if (key == kKeyEsc) {
      screen.EntryStatus = EntryCancelled;
      aborted_ = true;
      console.SetBackground(0);
      return;
    }
  }
}

}  // namespace sw
