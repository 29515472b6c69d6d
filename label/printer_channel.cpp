#include "label/printer_channel.h"

#include "app/program.h"
#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

constexpr int kNoticeColumn = 35;
constexpr int kNoticeRow = 20;
// What erases the notice: written after every accepted byte.
constexpr std::string_view kNoticeBlank = "                          ";
static_assert(kNoticeBlank.size() == 26);
// While the printer refuses a byte, the channel offers it again about once a
// second, watching the keyboard for Esc in between.
constexpr int kRetryWaitSteps = 10;
constexpr int kRetryWaitStepMs = 100;

void Flush(Program& p) {
  p.console.RefreshIfDue();
  for (std::size_t i = 0; i < p.printer.fill; ++i) PrinterSendByte(p, p.printer.buffer[i]);
  p.printer.fill = 0;
}

void Append(Program& p, std::uint8_t byte) {
  p.printer.buffer[p.printer.fill++] = byte;
  if (p.printer.fill == kChannelBufferSize) Flush(p);
}

void EndWrite(Program& p) {
  Flush(p);
  // A signal that asks the program to end takes effect between whole writes.
  p.console.HonourStopRequest();
}

// Waits about a second for the printer, with the notice on screen. Esc typed
// meanwhile gives the printer up; keys typed before the wait (an Esc among
// them is the job's STOP NOW) and other keys stay queued for the job.
bool UserGaveUp(Program& p) {
  p.console.Refresh();
  const std::size_t typed_before = p.console.QueueTypedKeys();
  for (int step = 0; step < kRetryWaitSteps; ++step) {
    p.console.Pause(kRetryWaitStepMs);
    if (p.console.TakeTypedEscape(typed_before)) return true;
  }
  return false;
}

}  // namespace

void OpenPrinterChannel(Program& p) { p.printer.fill = 0; }

void PrinterWrite(Program& p, std::string_view bytes) {
  for (const char c : bytes) Append(p, static_cast<std::uint8_t>(c));
  EndWrite(p);
}

void PrinterWriteLine(Program& p, std::string_view bytes) {
  for (const char c : bytes) Append(p, static_cast<std::uint8_t>(c));
  Append(p, 13);
  Append(p, 10);
  EndWrite(p);
}

void PrinterSendByte(Program& p, std::uint8_t byte) {
  // After the user gave the printer up, nothing more is offered to it until a
  // readiness check finds it ready again.
  if (p.PrinterAborted) return;
  // A refused byte is offered again until the printer takes it, so a label
  // never comes out with bytes missing.
  while ((p.port.PortPrintByte(byte) & kStatusFaultMask) != 0) {
    ShowPrinterOffLine(p);
    if (UserGaveUp(p)) {
      p.PrinterAborted = true;
      return;
    }
  }
  p.console.MoveCursor(kNoticeColumn, kNoticeRow);
  p.console.WriteText(kNoticeBlank);
  p.console.SetForeground(15);
}

void ShowPrinterOffLine(Program& p) {
  p.console.MoveCursor(kNoticeColumn, kNoticeRow);
  p.console.SetForeground(140);
  ShowCursor(p, false);
  p.console.WriteText("\x07PRINTER OFF LINE! ");
}

bool QueryPrinterStatus(Program& p) { return !IsReadyStatus(p.port.PortStatus()); }

void CheckPrinterReady(Program& p, bool& aborted) {
  aborted = false;
  for (;;) {
    p.console.SetBackground(0);
    p.EntryStatus = 1;
    if (!QueryPrinterStatus(p)) return;
    Beep(p);
    OpenPopup(p, 20, 12, 67, 16, 15, 4, 2, " ERROR - PRINTER OFF LINE  ");
    SetCursorShape(p, HiddenCursor);
    p.console.WriteText("\r\n");
    p.console.WriteText("  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT");
    const int key = p.console.ReadKeyCode();
    ClosePopup(p);
    SetCursorShape(p, NormalCursor);
    if (key == 27) {
      p.EntryStatus = EntryCancelled;
      aborted = true;
      p.console.SetBackground(0);
      return;
    }
  }
}

}  // namespace sw
