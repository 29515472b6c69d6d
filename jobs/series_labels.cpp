#include "jobs/series_labels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "jobs/job_output.h"
#include "jobs/label_job.h"
#include "jobs/job_screen.h"
#include "jobs/printing_screen.h"
#include "lists/series_number.h"
#include "label/code39.h"
#include "label/printer_language.h"
#include "terminal/pc_colours.h"
#include "ui/error_box.h"
#include "ui/screen_primitives.h"
#include "ui/text_field.h"

namespace sw {
namespace {

constexpr int kNumberFieldLength = 11;

// One number field with leading zeros stripped as it ends; false after Esc.
bool EnterNumber(Screen& screen, std::string& text, std::string_view prompt, int prompt_column, int row) {
  WriteAt(screen.console, prompt, prompt_column, row);
  screen.NumericMode = true;
  EditText(screen, text, kNumberFieldLength, 48, row);
  screen.NumericMode = false;
  return screen.EntryStatus != EntryCancelled;
}

}  // namespace

void RunSeriesLabels(Screen& screen, PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name) {
  Console& console = screen.console;
  std::string start_text;
  std::string end_text;
  console.ClearScreen();
  screen.EntryStatus = 1;
  DrawJobTitleScreen(screen, 30);
  NormalColours(console);
  console.MoveCursor(35, 9);
  ShowKeyLegend(screen, 3);
  NormalColours(console);
  if (!EnterNumber(screen, start_text, "ENTER STARTING BARCODE NUMBER", 17, 12)) return;
  if (!EnterNumber(screen, end_text, "ENTER ENDING BARCODE NUMBER", 18, 14)) return;
  SeriesNumber current = SeriesNumber::Read(start_text);
  const SeriesNumber end = SeriesNumber::Read(end_text);
  // A number written longer than a symbol holds (only from an exponent) is
  // refused. Counting up never makes a text longer than a symbol holds:
  // adding 1 stops changing the value long before that. On a label
  // narrower than that, the series' end is its longest number, and must
  // fit too.
  const bool stock_limits = LanguageFor(setup.kind).LongestText(setup) < setup.symbology->MaxLength(setup);
  if (!LabelFitFault(current.ToText(), setup).empty() ||
      (stock_limits && !(current > end) && !LabelFitFault(end.ToText(), setup).empty())) {
    ShowErrorBox(screen, "NUMBER TOO LARGE");
    return;
  }
  // How many numbers the series holds is only known once it is printed.
  printer.TitleJob(JobTitle(label_name, "series " + current.ToText() + " to " + end.ToText()));
  LabelJob job;
  job.kind = LabelRunKind::kSeries;
  job.name = std::string(label_name);
  job.counted = LabelJob::Counted{current, end};
  job.setup = setup;
  // A row of labels at a time, left to right, the numbers counted on until
  // the row is full or the series done, through the one runner of label
  // rows; the keyboard is looked at before each row.
  const LabelRows rows = PrintLabelRows(printer, job,
                                        {.started =
                                             [&] {
                                               console.ClearScreen();
                                               SetCursorShape(console, HiddenCursor);
                                             },
                                         .before_row =
                                             [&](std::uint64_t, std::uint64_t, std::string_view text) {
                                               ShowPrintingLabel(screen, text);
                                               return GoOnPrinting(screen, printer);
                                             },
                                         .ask_after_give_up = true});
  if (!rows.all_sent) return;
  console.ClearScreen();
  console.SetBackground(pc::kBlack);
}

}  // namespace sw
