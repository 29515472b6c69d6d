#include "jobs/printing_screen.h"

#include "app/program.h"
#include "jobs/job_screen.h"
#include "label/printer_channel.h"
#include "ui/screen_primitives.h"

namespace sw {

void ShowPrintingLabel(Program& p, std::string_view text) {
  Console& console = p.console;
  console.SetHighIntensity();
  console.SetForeground(15);
  WriteAt(p, "PRINTING ...................", 24, 12);
  ClearLineFrom(p, 54, 12);
  console.MoveCursor(54, 12);
  console.WriteText(text);
  console.MoveCursor(28, 14);
  console.WriteText("PRESS  TO STOP PRINTING");
  WriteDirect(p, 33, 13, static_cast<std::uint8_t>(p.FrameAttr + 9), "Esc");
}

bool GoOnPrinting(Program& p) {
  // A printer given up at its off-line notice stops the job without asking.
  bool go_on = !p.PrinterAborted;
  if (go_on && p.console.KeyWaiting() && ReadCommandKey(p) == 27) {
    WriteAt(p, "STOP NOW ? (Y/N)", 33, 20);
    p.console.WriteText("\x07");
    go_on = !AskYesNo(p, 50, 20);
    if (go_on) ClearLineFrom(p, 29, 20);
  }
  if (go_on) return true;
  p.console.ClearScreen();
  WriteAbortedMessage(p);
  p.console.SetBackground(0);
  SetCursorShape(p, NormalCursor);
  return false;
}

void AdvanceToNextLabel(Program& p) {
  for (int i = 0; i < 39; ++i) PrinterWriteLine(p);
}

}  // namespace sw
