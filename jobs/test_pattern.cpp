#include "jobs/test_pattern.h"

#include "app/program.h"
#include "label/printer_channel.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

// Five of these and a blank line at 1/6 inch move the paper one inch.
constexpr std::string_view kPatternRow = " ********************************";

}  // namespace

void PrintTestPattern(Program& p) {
  Console& console = p.console;
  PrinterWrite(p, "\x1b\x32");
  for (;;) {
    console.MoveCursor(35, 12);
    console.WriteText("PRINTING TEST PATTERN");
    NormalColours(p);
    for (int row = 0; row < 5; ++row) PrinterWriteLine(p, kPatternRow);
    PrinterWriteLine(p);
    // Given up at the off-line notice: no question, straight back to the menu.
    if (p.PrinterAborted) return;

    console.ClearScreen();
    console.SetHighIntensity();
    SetCursorShape(p, HiddenCursor);
    WriteAt(p, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N", 20, 12);
    const bool another = AskYesNo(p, 59, 12);
    ClearLineFrom(p, 20, 12);
    if (!another) return;
  }
}

}  // namespace sw
