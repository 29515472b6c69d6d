#include "jobs/label_stock_prompt.h"

#include "app/program.h"
#include "jobs/job_screen.h"
#include "label/printer_channel.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

// The job is not going to run: say so on the status bar and wait for any key.
void ShowAbortScreen(Program& p) {
  p.console.ClearScreen();
  SetCursorShape(p, HiddenCursor);
  ShowStatusBar(p);
  WriteAbortedMessage(p);
  WriteAt(p, "PRESS SPACE BAR TO CONTIUE", 26, 24);
  NormalColours(p);
  WaitAnyKey(p);
  SetCursorShape(p, NormalCursor);
}

}  // namespace

void PromptLabelStock(Program& p) {
  Console& console = p.console;
  console.ClearScreen();
  ShowStatusBar(p);
  SetCursorShape(p, HiddenCursor);
  console.MoveCursor(15, 12);
  console.WriteText("PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER");
  console.MoveCursor(20, 24);
  console.WriteText("PRESS SPACE BAR TO CONTINUE OR ESC TO CANCEL");
  NormalColours(p);
  std::uint8_t key = 0;
  do {
    key = ReadCommandKey(p);
  } while (key != 27 && key != ' ');
  SetCursorShape(p, NormalCursor);

  if (key == 27) {
    ShowAbortScreen(p);
    p.EntryStatus = EntryCancelled;
    return;
  }

  ClearLineFrom(p, 15, 12);
  ClearLineFrom(p, 10, 24);
  CheckPrinterReady(p, p.PrinterAborted);
  if (p.PrinterAborted) ShowAbortScreen(p);
}

}  // namespace sw
