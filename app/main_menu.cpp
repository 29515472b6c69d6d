#include "app/main_menu.h"

#include <array>
#include <cstdint>
#include <string>

#include "ui/edit_number.h"
#include "jobs/job_output.h"
#include "jobs/job_screen.h"
#include "jobs/label_job.h"
#include "jobs/label_stock_prompt.h"
#include "jobs/series_labels.h"
#include "jobs/test_pattern.h"
#include "jobs/typed_labels.h"
#include "label/printer_language.h"
#include "terminal/pc_colours.h"
#include "ui/error_box.h"
#include "ui/frame_chars.h"
#include "ui/reason_line.h"
#include "ui/screen_primitives.h"
#include "ui/text_field.h"

namespace sw {
namespace {

constexpr int kBoxColumn = 15;
constexpr int kBoxTopRow = 2;
constexpr int kInnerWidth = 50;
// Below the box: where the last job went, when the printer told.
constexpr int kJobSummaryRow = 22;

// One row of the box: its inner text starts at the given screen column.
struct MenuLine {
  int row;
  std::string_view text;
  int column;
};
constexpr std::array<MenuLine, 6> kMenuLines = {{
    {4, "STRIPEWRIGHT", 35},
    {9, "1... PRINT TEST PATTERN", 26},
    {11, "2... PRINT 1 TO 50 RANDOM LABELS", 26},
    {13, "3... PRINT A SERIES OF LABELS", 26},
    {15, "4... EXIT TO DOS LEVEL MENU", 26},
    {18, "ENTER AN OPTION", 33},
}};

std::string Char(std::uint8_t c) { return std::string(1, static_cast<char>(c)); }

std::string BoxRow(int row) {
  const FrameChars& f = kDoubleLineFrame;
  const std::string horizontal(kInnerWidth, static_cast<char>(f.horizontal));
  if (row == kBoxTopRow) return Char(f.top_left) + horizontal + Char(f.top_right);
  if (row == kBoxTopRow + 18) return Char(f.bottom_left) + horizontal + Char(f.bottom_right);
  std::string inner(kInnerWidth, ' ');
  for (const MenuLine& line : kMenuLines) {
    if (line.row == row) inner.replace(line.column - kBoxColumn - 1, line.text.size(), line.text);
  }
  return Char(f.vertical) + inner + Char(f.vertical);
}

// Choices 2 and 3: the name printed on top of every label of the job.
// Returns false when the user left the field with Esc.
bool AskLabelName(Screen& screen, std::string& label_name) {
  Console& console = screen.console;
  DrawJobTitleScreen(screen, 29);
  label_name.clear();
  console.MoveCursor(35, 7);
  ShowKeyLegend(screen, 3);
  NormalColours(console);
  WriteAt(console, "ENTER NAME TO APPEAR ON TOP OF LABEL: ", 23, 10);
  screen.EntryStatus = 1;
  EditText(screen, label_name, 24, 30, 12);
  return screen.EntryStatus != EntryCancelled;
}

bool JobMayStart(const Program& p) {
  return !p.printer.PrinterAborted() && p.screen.EntryStatus != EntryCancelled;
}

}  // namespace

void DrawMainMenu(Console& console) {
  SetCursorShape(console, HiddenCursor);
  console.SetBackground(pc::kBlue);
  console.SetForeground(pc::kWhite);
  for (int row = kBoxTopRow; row <= kBoxTopRow + 18; ++row) WriteAt(console, BoxRow(row), kBoxColumn, row);
  console.SetBackground(pc::kBlack);
}

void RunMainMenu(Program& p) {
  Screen& screen = p.screen;
  Console& console = screen.console;
  // The stock is lined up with the printer before the first job; a job
  // given up inside a label then feeds on to the next label's top.
  p.printer.FollowCommands(CommandTrackerFor(p.label_setup));
  console.SetBackground(pc::kBlack);
  for (;;) {
    // Redraw.
    console.ClearScreen();
    DrawMainMenu(console);
    // "job labels-42 queued on labels", centred, light grey on black.
    // What a give-up cut comes first: "label 3 was cut after 812 bytes:
    // check that the stock is lined up".
    const PrinterChannel::CutLabel cut = p.printer.TakeLastCut();
    std::string summary = CutLabelWords(cut.label, cut);
    if (const std::uint64_t restarted = p.printer.RestartedLabel(); restarted > 0 && summary.empty()) {
      summary = RestartedLabelWords(restarted);
    }
    if (std::string job = p.printer.TakeJobSummary(); !job.empty()) {
      summary += (summary.empty() ? "" : "; ") + job;
    }
    if (!summary.empty()) {
      WriteCentredBar(console, kJobSummaryRow, ReasonLine(summary), pc::Attr(pc::kLightGrey, pc::kBlack), 0);
    }
    console.SetBackground(pc::kBlue);

    std::int16_t MenuOption = 0;
    bool asking = true;
    while (asking) {
      MenuOption = 0;
      EditNumber(screen, MenuOption, 1, 49, 18);
      asking = false;
      switch (MenuOption) {
        case 1:
          console.SetBackground(pc::kBlack);
          console.ClearScreen();
          PromptLabelStock(screen, p.printer, p.label_setup.stock);
          if (JobMayStart(p)) PrintTestPattern(screen, p.printer, p.label_setup);
          // The readiness check opened the printer; it is free again.
          p.printer.FinishJob();
          break;
        case 2:
        case 3:
          console.SetBackground(pc::kBlack);
          console.ClearScreen();
          PromptLabelStock(screen, p.printer, p.label_setup.stock);
          if (!JobMayStart(p) || !AskLabelName(screen, p.LabelName)) {
            p.printer.FinishJob();
            break;
          }
          if (MenuOption == 2) {
            RunTypedLabels(screen, p.printer, p.label_setup, p.LabelName);
          } else {
            RunSeriesLabels(screen, p.printer, p.label_setup, p.LabelName);
          }
          // An Esc meant to stop the job that came too late for it does not
          // reach the option field.
          console.DropTypedEscapes();
          EndLabelJob(p.printer, p.label_setup);
          break;
        case 4:
          console.SetBackground(pc::kBlack);
          console.ClearScreen();
          SetCursorShape(console, NormalCursor);
          return;
        default: ShowErrorBox(screen, "INVALID CHOICE"); asking = true;
      }
    }
  }
}

}  // namespace sw
