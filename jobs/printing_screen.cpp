/*
 * Shows the label being printed and decides from the printer's state and the keyboard whether the
 * job continues; on a stop it also puts up the abort message and restores the cursor.
 */
#include "jobs/printing_screen.h"

#include "jobs/job_screen.h"
#include "terminal/pc_colours.h"
#include "terminal/pc_keys.h"
#include "ui/screen_primitives.h"

namespace sw {

void ShowPrintingLabel(const Screen& screen, std::string_view text) {
  Console& console = screen.console;
  console.SetHighIntensity();
  console.SetForeground(pc::kWhite);
  WriteAt(console, "PRINTING ...................", 24, 12);
  // Clears what a longer text shown before this one would leave behind.
  ClearLineFrom(console, 54, 12);
  WriteAt(console, text, 54, 12);
  console.MoveCursor(28, 14);
  console.WriteText("PRESS  TO STOP PRINTING");
  WriteDirect(console, 33, 13, FrameTitleAttr(screen), "Esc");
}

bool GoOnPrinting(Screen& screen, const PrinterChannel& printer) {
  Console& console = screen.console;
  // A printer given up at its off-line notice stops the job without asking.
  bool go_on = !printer.PrinterAborted();
  // KeyWaiting is asked first so that printing does not wait for a key; a key other than Esc is
  // taken and dropped.
  if (go_on && console.KeyWaiting() && ReadCommandKey(console) == kKeyEsc) {
    WriteAt(console, "STOP NOW ? (Y/N)", 33, 20);
    console.WriteText("\x07");
    go_on = !AskYesNo(console, 50, 20);
    if (go_on) ClearLineFrom(console, 29, 20);
  }
  if (go_on) return true;
  console.ClearScreen();
  WriteAbortedMessage(console);
  console.SetBackground(pc::kBlack);
  SetCursorShape(console, NormalCursor);
  return false;
}

}  // namespace sw
