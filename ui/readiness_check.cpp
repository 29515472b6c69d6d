#include "ui/readiness_check.h"

#include <algorithm>
#include <string>

#include "terminal/pc_colours.h"
#include "terminal/pc_keys.h"
#include "ui/popup.h"
#include "ui/reason_line.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

// A check that takes longer than this says it is checking.
constexpr std::int64_t kCheckingNoticeMs = 500;
constexpr int kStatusRow = 24;  // 1-based
constexpr std::size_t kStatusBarWidth = 56;

std::uint8_t* StatusRowCells(Console& console) {
  return console.Cells() + 2 * kScreenColumns * (kStatusRow - 1);
}

// A text centred in a bar on row 24, in the status bar's colours, at least
// as wide as the status bar.
void ShowOnStatusRow(const Screen& screen, std::string_view text) {
  WriteCentredBar(screen.console, kStatusRow, text, StatusBarAttr(screen.ColourDisplay), kStatusBarWidth);
}

}  // namespace

CheckingLine::CheckingLine(Screen& screen) : screen_(screen), since_ms_(screen.console.NowMs()) {}

CheckingLine::~CheckingLine() {
  if (!shown_) return;
  std::copy(saved_.begin(), saved_.end(), StatusRowCells(screen_.console));
  screen_.console.Touch();
}

void CheckingLine::StillWaiting() {
  Console& console = screen_.console;
  if (shown_ || console.NowMs() - since_ms_ < kCheckingNoticeMs) return;
  const std::uint8_t* row = StatusRowCells(console);
  std::copy(row, row + saved_.size(), saved_.begin());
  ShowOnStatusRow(screen_, "CHECKING THE PRINTER ...");
  console.Refresh();
  shown_ = true;
}

bool AskAboutOffLinePrinter(Screen& screen, std::string_view reason) {
  Console& console = screen.console;
  Beep(console);
  OpenPopup(screen, {.X1 = 20,
                     .Y1 = 12,
                     .X2 = 67,
                     .Y2 = 16,
                     .Foreground = pc::kWhite,
                     .Background = pc::kRed,
                     .FrameStyle = 2,
                     .Title = " ERROR - PRINTER OFF LINE  "});
  SetCursorShape(console, HiddenCursor);
  console.WriteText("\r\n");
  console.WriteText("  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT");
  // Why, under the box; closing it puts the row back.
  if (!reason.empty()) ShowOnStatusRow(screen, ReasonLine(reason));
  const int key = console.ReadKeyCode();
  ClosePopup(screen);
  SetCursorShape(console, NormalCursor);
  if (key != kKeyEsc) return false;
  screen.EntryStatus = EntryCancelled;
  console.SetBackground(pc::kBlack);
  return true;
}

}  // namespace sw
