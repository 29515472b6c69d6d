#include "jobs/series_labels.h"

#include <string>

#include "app/program.h"
#include "jobs/job_screen.h"
#include "jobs/printing_screen.h"
#include "jobs/series_number.h"
#include "label/code39.h"
#include "label/label_layout.h"
#include "ui/error_box.h"
#include "ui/screen_primitives.h"
#include "ui/text_field.h"

namespace sw {
namespace {

constexpr int kNumberFieldLength = 11;

// One number field with leading zeros stripped as it ends; false after Esc.
bool EnterNumber(Program& p, std::string& text, std::string_view prompt, int prompt_column, int row) {
  WriteAt(p, prompt, prompt_column, row);
  p.NumericMode = true;
  EditText(p, text, kNumberFieldLength, 48, row);
  p.NumericMode = false;
  return p.EntryStatus != EntryCancelled;
}

}  // namespace

void RunSeriesLabels(Program& p) {
  std::string start_text;
  std::string end_text;
  p.console.ClearScreen();
  p.EntryStatus = 1;
  DrawJobTitleScreen(p, 30);
  NormalColours(p);
  p.console.MoveCursor(35, 9);
  ShowKeyLegend(p, 3);
  NormalColours(p);
  if (!EnterNumber(p, start_text, "ENTER STARTING BARCODE NUMBER", 17, 12)) return;
  if (!EnterNumber(p, end_text, "ENTER ENDING BARCODE NUMBER", 18, 14)) return;
  SeriesNumber current = SeriesNumber::Read(start_text);
  const SeriesNumber end = SeriesNumber::Read(end_text);

  // A number written longer than a symbol holds (only from an exponent) is
  // refused. Counting up never makes a text longer: adding 1 stops changing
  // the value long before that.
  if (current.ToText().size() > kMaxLabelText) {
    ShowErrorBox(p, "NUMBER TOO LARGE");
    return;
  }

  p.console.ClearScreen();
  SetCursorShape(p, HiddenCursor);
  for (;;) {
    const std::string text = current.ToText();
    ShowPrintingLabel(p, text);
    if (!GoOnPrinting(p)) return;
    PrintLabel(p, text);
    // The label left the spacing at 2/216 inch; no spacing command is needed.
    AdvanceToNextLabel(p);
    current = current.PlusOne();
    if (current > end) break;
  }
  p.console.ClearScreen();
  p.console.SetBackground(0);
}

}  // namespace sw
