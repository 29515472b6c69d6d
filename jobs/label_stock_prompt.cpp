#include "jobs/label_stock_prompt.h"

#include "app/program.h"
#include "label/printer_channel.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

void WaitOnAbortScreen(Program& p) {
  WriteAt(p, "PRESS SPACE BAR TO CONTIUE", 26, 24);
  NormalColours(p);
  WaitAnyKey(p);
  SetCursorShape(p, NormalCursor);
}

void WriteAborted(Program& p) {
  p.console.MoveCursor(25, 12);
  p.console.WriteText("PRINTING OF BARCODE LABELS ABORTED");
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
    console.ClearScreen();
    SetCursorShape(p, HiddenCursor);
    ShowStatusBar(p);
    WriteAborted(p);
    WaitOnAbortScreen(p);
    p.EntryStatus = EntryCancelled;
    return;
  }

  ClearLineFrom(p, 15, 12);
  ClearLineFrom(p, 10, 24);
  CheckPrinterReady(p, p.PrinterAborted);
  if (p.PrinterAborted) {
    console.ClearScreen();
    ShowStatusBar(p);
    WriteAborted(p);
    SetCursorShape(p, HiddenCursor);
    WaitOnAbortScreen(p);
  }
}

}  // namespace sw
