/*
 * Asks for labels to be loaded and waits for Space or Esc before a job goes on. Esc shows the
 * abort screen and sets EntryStatus to EntryCancelled; Space clears the prompt lines and runs the
 * readiness check, which can end in the same abort screen.
 */
#include "jobs/label_stock_prompt.h"

#include "jobs/job_screen.h"
#include "terminal/pc_keys.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

// The job is not going to run: say so on the status bar and wait for any key.
void ShowAbortScreen(Screen& screen) {
  Console& console = screen.console;
  console.ClearScreen();
  SetCursorShape(console, HiddenCursor);
  ShowStatusBar(screen);
  WriteAbortedMessage(console);
  WriteAt(console, "PRESS SPACE BAR TO CONTIUE", 26, 24);
  NormalColours(console);
  WaitAnyKey(console);
  SetCursorShape(console, NormalCursor);
}

}  // namespace

void PromptLabelStock(Screen& screen, PrinterChannel& printer) {
  Console& console = screen.console;
  console.ClearScreen();
  ShowStatusBar(screen);
  SetCursorShape(console, HiddenCursor);
  console.MoveCursor(15, 12);
  console.WriteText("PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER");
  console.MoveCursor(20, 24);
  console.WriteText("PRESS SPACE BAR TO CONTINUE OR ESC TO CANCEL");
  NormalColours(console);
  std::uint8_t key = 0;
  do {
    key = ReadCommandKey(console);
  } while (key != kKeyEsc && key != kKeySpace);
  SetCursorShape(console, NormalCursor);
  if (key == kKeyEsc) {
    ShowAbortScreen(screen);
    screen.EntryStatus = EntryCancelled;
    return;
  }
  ClearLineFrom(console, 15, 12);
  ClearLineFrom(console, 10, 24);
  printer.CheckPrinterReady();
  // EntryStatus is left as it was here, so a caller has to look at PrinterAborted as well to know
  // that the job is off.
  if (printer.PrinterAborted()) ShowAbortScreen(screen);
}

}  // namespace sw
