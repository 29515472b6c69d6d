#include "jobs/test_pattern.h"

#include "jobs/job_output.h"
#include "ui/screen_primitives.h"

namespace sw {

void PrintTestPattern(Screen& screen, PrinterChannel& printer, const LabelSetup& setup) {
  Console& console = screen.console;
  printer.TitleJob(JobTitle({}, "test pattern"));
  StartTestPattern(printer, setup);
  for (std::int64_t row = 0;; ++row) {
    console.MoveCursor(35, 12);
    console.WriteText("PRINTING TEST PATTERN");
    NormalColours(console);
    PrintTestPatternPass(printer, setup, row);
    // Each pass is a job of its own: it prints at once, and the printer is
    // free while the question waits.
    printer.FinishJob();
    // Given up at the off-line notice: no question, straight back to the menu.
    if (printer.PrinterAborted()) return;
    console.ClearScreen();
    console.SetHighIntensity();
    SetCursorShape(console, HiddenCursor);
    WriteAt(console, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N", 20, 12);
    const bool another = AskYesNo(console, 59, 12);
    ClearLineFrom(console, 20, 12);
    if (!another) return;
  }
}

}  // namespace sw
