#include "jobs/typed_labels.h"

#include "app/program.h"
#include "jobs/job_screen.h"
#include "jobs/printing_screen.h"
#include "label/code39.h"
#include "label/label_layout.h"
#include "label/printer_channel.h"
#include "ui/screen_primitives.h"
#include "ui/text_field.h"

namespace sw {
namespace {

void DrawEntryScreen(Program& p) {
  p.console.ClearScreen();
  DrawJobTitleScreen(p, 29);
  const auto highlight = static_cast<std::uint8_t>(p.FrameAttr + 9);
  WriteAt(p, "ENTER      TO START PRINTING LABELS ENTERED", 19, 7);
  WriteDirect(p, 24, 6, highlight, "QUIT");
  WriteAt(p, "(A MAXIMUM OF 50 LABELS CAN BE ENTERED)", 21, 8);
}

// Fills slots until QUIT or the 50th; returns how many slots to print from
// (the list still ends at its first empty slot). QUIT as the first entry
// gives 0: nothing is printed.
int EnterTexts(Program& p, LabelList& slots) {
  for (int index = 0; index < kLabelSlots; ++index) {
    WriteAt(p, "ENTER BAR CODE TO PRINT: ", 22, 13);
    // Enter and Esc both end the field; the job goes on the same way.
    EditText(p, slots[index], kBarcodeTextMax, 47, 13, IsCode39DataChar);
    if (slots[index] == "QUIT") {
      if (index == 0) return 0;
      slots[index].clear();
      return index;
    }
  }
  return kLabelSlots;
}

}  // namespace

void RunTypedLabels(Program& p) {
  DrawEntryScreen(p);
  LabelList slots;
  const int entered = EnterTexts(p, slots);
  if (entered == 0) return;

  SetCursorShape(p, HiddenCursor);
  p.console.ClearScreen();
  for (int index = 0; index < entered; ++index) {
    ShowPrintingLabel(p, slots[index]);
    if (!GoOnPrinting(p)) return;
    PrintLabel(p, slots[index]);
    // The label left the spacing at 2/216 inch already; this job sets it
    // again before its advance, and the printer stream keeps those bytes.
    PrinterWrite(p, "\x1b\x33\x02");
    AdvanceToNextLabel(p);
    if (index + 1 < kLabelSlots && slots[index + 1].empty()) return;
  }
}

}  // namespace sw
