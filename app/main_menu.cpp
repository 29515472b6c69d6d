#include "app/main_menu.h"

#include <array>
#include <cstdint>
#include <string>

#include "app/edit_number.h"
#include "app/program.h"
#include "jobs/job_screen.h"
#include "jobs/label_stock_prompt.h"
#include "jobs/series_labels.h"
#include "jobs/test_pattern.h"
#include "jobs/typed_labels.h"
#include "label/printer_channel.h"
#include "ui/error_box.h"
#include "ui/screen_primitives.h"
#include "ui/text_field.h"

namespace sw {
namespace {

constexpr int kBoxColumn = 15;
constexpr int kBoxTopRow = 2;
constexpr int kInnerWidth = 50;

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

std::string BoxRow(int row) {
  if (row == kBoxTopRow) return "\xC9" + std::string(kInnerWidth, '\xCD') + "\xBB";
  if (row == kBoxTopRow + 18) return "\xC8" + std::string(kInnerWidth, '\xCD') + "\xBC";
  std::string inner(kInnerWidth, ' ');
  for (const MenuLine& line : kMenuLines) {
    if (line.row == row) inner.replace(line.column - kBoxColumn - 1, line.text.size(), line.text);
  }
  return "\xBA" + inner + "\xBA";
}

// Choices 2 and 3: the name printed on top of every label of the job.
// Returns false when the user left the field with Esc.
bool AskLabelName(Program& p) {
  DrawJobTitleScreen(p, 29);
  p.LabelName.clear();
  p.console.MoveCursor(35, 7);
  ShowKeyLegend(p, 3);
  NormalColours(p);
  WriteAt(p, "ENTER NAME TO APPEAR ON TOP OF LABEL: ", 23, 10);
  p.EntryStatus = 1;
  EditText(p, p.LabelName, 24, 30, 12);
  return p.EntryStatus != EntryCancelled;
}

bool JobMayStart(const Program& p) { return !p.PrinterAborted && p.EntryStatus != EntryCancelled; }

}  // namespace

void DrawMainMenu(Program& p) {
  SetCursorShape(p, HiddenCursor);
  p.console.SetBackground(1);
  p.console.SetForeground(15);
  for (int row = kBoxTopRow; row <= kBoxTopRow + 18; ++row) WriteAt(p, BoxRow(row), kBoxColumn, row);
  p.console.SetBackground(0);
}

void RunMainMenu(Program& p) {
  p.console.SetBackground(0);
  for (;;) {
    // Redraw.
    p.console.ClearScreen();
    DrawMainMenu(p);
    p.console.SetBackground(1);

    std::int16_t MenuOption = 0;
    bool asking = true;
    while (asking) {
      MenuOption = 0;
      EditNumber(p, MenuOption, 1, 49, 18);
      asking = false;
      switch (MenuOption) {
        case 1:
          p.console.SetBackground(0);
          p.console.ClearScreen();
          PromptLabelStock(p);
          if (JobMayStart(p)) PrintTestPattern(p);
          break;
        case 2:
        case 3:
          p.console.SetBackground(0);
          p.console.ClearScreen();
          PromptLabelStock(p);
          if (!JobMayStart(p) || !AskLabelName(p)) break;
          if (MenuOption == 2) {
            RunTypedLabels(p);
          } else {
            RunSeriesLabels(p);
          }
          // Back to 1/6-inch line spacing, however the job ended.
          PrinterWrite(p, "\x1b\x32");
          break;
        case 4:
          p.console.SetBackground(0);
          p.console.ClearScreen();
          SetCursorShape(p, NormalCursor);
          return;
        default: ShowErrorBox(p, "INVALID CHOICE"); asking = true;
      }
    }
  }
}

}  // namespace sw
