/*
 * Supplies the drawing, colour, cursor and key-reading steps the screens are built from. Output
 * takes two paths: WriteDirect stores characters and attributes straight into the screen cells at
 * 0-based positions, leaving cursor and colours alone, while the others go through the console's
 * 1-based cursor and current colours. Key reading folds two-part extended keys into one byte,
 * which the prompts then compare. Colour choices depend on Screen's ColourDisplay, so DetectVideo
 * has to run before the status bar or key legend is drawn.
 */
#include "ui/screen_primitives.h"

#include <algorithm>
#include <array>
#include <string>

#include "terminal/pc_colours.h"
#include "terminal/pc_keys.h"
#include "ui/frame_chars.h"

namespace sw {
namespace {

// Key legend entries 1 to 31. Byte 2 starts the highlight, byte 5 returns to
// the base colours. The program shows only entry 3; the others stay empty.
constexpr char kHighlightOn = 2;
constexpr char kHighlightOff = 5;
// The markers are octal because such an escape ends after three digits; a hex \x02 would swallow
// the E of ESC.
const std::array<std::string_view, 31> kKeyLegends = {
    "", "", "\002ESC\005 Menu",
    "", "", "",
    "", "", "",
    "", "", "",
    "", "", "",
    "", "", "",
    "", "", "",
    "", "", "",
    "", "", "",
    "", "", "",
    "",
};

// What ReadCommandKey gives for F1 and the keys no prompt acts on.
constexpr int kNoCommand = 0;

// Changes only a to z; any other code is just cut to a byte.
std::uint8_t Capital(int code) {
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<std::uint8_t>(code);
}

// The job-screen frame: 57 cells a row, the sides on the first and 56th.
std::string FrameRow(std::uint8_t left, std::uint8_t fill, std::uint8_t right) {
  std::string row(1, static_cast<char>(left));
  row.append(54, static_cast<char>(fill));
  row += static_cast<char>(right);
  row += ' ';
  return row;
}

}  // namespace

void DetectVideo(Screen& screen) {
  screen.ColourDisplay = screen.console.CurrentVideoMode() != kMonochromeMode;
}

void WriteDirect(Console& console, int column, int row, std::uint8_t attr, std::string_view text) {
  // Rejecting a bad column here also keeps the subtraction below from going negative and turning
  // into a huge length.
  if (column < 0 || column >= kScreenColumns || row < 0 || row >= kScreenRows) return;
  // Text past the right edge is dropped, not wrapped: at column 78 of 80, five characters show
  // two.
  text = text.substr(0, static_cast<std::size_t>(kScreenColumns - column));
  if (text.empty()) return;
  // A terminal has one screen memory whatever the mode, and shows no
  // interference, so every cell is stored at once.
  std::uint8_t* cells = console.Cells();
  // Each cell is two bytes, character then attribute, hence the doubled index below.
  int cell = row * kScreenColumns + column;
  for (const char c : text) {
    cells[2 * cell] = static_cast<std::uint8_t>(c);
    cells[2 * cell + 1] = attr;
    ++cell;
  }
  console.Touch();
}

void WriteCentredBar(Console& console, int row, std::string_view text, std::uint8_t attr, std::size_t width) {
  const std::size_t columns = kScreenColumns;
  // The bar widens to leave a blank on each side of the text, up to the full row. For 24
  // characters and width 56 it stays 56, with 16 blanks before the text, starting at 0-based
  // column 12.
  width = std::min(std::max(width, text.size() + 2), columns);
  const std::string_view shown = text.substr(0, width);
  std::string bar(width, ' ');
  bar.replace((width - shown.size()) / 2, shown.size(), shown);
  WriteDirect(console, static_cast<int>((columns - width) / 2), row - 1, attr, bar);
}

void WriteAt(Console& console, std::string_view text, int column, int row) {
  console.MoveCursor(column, row);
  // Measured after the move, from the cursor to the window's right edge inclusive, so that long
  // text is cut at the edge: right 79 and cursor 70 leave 10 cells.
  const int room = console.CurrentWindow().right - console.Model().cursor_column + 1;
  console.WriteText(text.substr(0, static_cast<std::size_t>(room)));
}

void ClearLineFrom(Console& console, int column, int row) {
  console.MoveCursor(column, row);
  console.ClearToLineEnd();
}

// Takes about 200 ms and blocks for that time, since both tones are timed by Pause.
void Beep(Console& console) {
  console.StartTone(800);
  console.Pause(100);
  console.StartTone(400);
  console.Pause(100);
  console.StopTone();
}

std::uint8_t ReadCommandKey(Console& console) {
  int code = console.ReadKeyCode();
  // A lead code with nothing waiting behind it is taken as a key by itself, so the read below
  // cannot block.
  if (code == kExtendedKeyLead && console.KeyWaiting()) {
    switch (static_cast<ScanCode>(console.ReadKeyCode())) {
      case ScanCode::kF1: code = kKeyCtrlA; break;
      case ScanCode::kF5:
      case ScanCode::kUp: code = kKeyCtrlK; break;
      case ScanCode::kF6:
      case ScanCode::kDown: code = kKeyCtrlJ; break;
      // F8 has no control-key equivalent here and is returned as its scan code.
      case ScanCode::kF8: code = ScanValue(ScanCode::kF8); break;
      default: code = kNoCommand;
    }
  }
  // Help is answered with a beep alone, and the caller sees a key that does nothing.
  if (code == kKeyCtrlA) {  // F1, or Ctrl-A itself
    Beep(console);
    code = kNoCommand;
  }
  return Capital(code);
}

std::uint8_t ReadEditKey(Console& console, bool capitals) {
  int code = console.ReadKeyCode();
  if (code == kExtendedKeyLead && console.KeyWaiting()) {
    code = console.ReadKeyCode();
    // The offset keeps extended keys apart from typed characters with the same code; codes already
    // at or above it stay as they are.
    if (code < kEditKeyOffset) code += kEditKeyOffset;
  }
  return capitals ? Capital(code) : static_cast<std::uint8_t>(code);
}

// Blanks three cells for the answer and returns to the first of them. Other keys are ignored, and
// y and n work too because ReadCommandKey capitalises.
bool AskYesNo(Console& console, int column, int row) {
  console.MoveCursor(column, row);
  console.WriteText("   ");
  console.MoveCursor(column, row);
  for (;;) {
    const std::uint8_t key = ReadCommandKey(console);
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

// Reading through ReadEditKey takes both parts of an extended key, so its second part is not left
// for the next prompt. The cursor is still hidden on return.
void WaitAnyKey(Console& console) {
  ShowCursor(console, false);
  ReadEditKey(console);
}

std::uint8_t StatusBarAttr(bool colour_display) {
  return colour_display ? pc::Attr(pc::kWhite, pc::kRed) : pc::Attr(pc::kBlack, pc::kLightGrey);
}

// Leaves the bar's colours in force, so text written next appears in them. Column 13 is where
// WriteCentredBar starts a bar of 56 cells.
void ShowStatusBar(const Screen& screen) {
  Console& console = screen.console;
  console.MoveCursor(13, 24);
  if (screen.ColourDisplay) {
    console.SetBackground(pc::kRed);
    console.SetForeground(pc::kWhite);
  } else {
    SetColours(console, pc::kBlack, pc::kWhite);
  }
  console.WriteText(std::string(56, ' '));
}

void NormalColours(Console& console) {
  console.SetBackground(pc::kBlack);
  console.SetForeground(pc::kWhite);
  // Comes last, because setting white afterwards would select the bright foreground again.
  console.SetLowIntensity();
}

// Writes at the current cursor position. Entries count from 1 and numbers outside the table are
// ignored; an empty entry writes nothing but still sets the base colours.
void ShowKeyLegend(const Screen& screen, int entry) {
  if (entry < 1 || entry > static_cast<int>(kKeyLegends.size())) return;
  Console& console = screen.console;
  const bool colour = screen.ColourDisplay;
  const auto base = [&] {
    colour ? SetColours(console, pc::kBlack, pc::kWhite) : SetColours(console, pc::kWhite, pc::kBlack);
  };
  base();
  // The marker bytes only switch colours and are never written, so entry 3 takes up 8 cells.
  for (const char c : kKeyLegends[entry - 1]) {
    if (c == kHighlightOn) {
      colour ? SetColours(console, pc::kBlack, pc::kGreen) : SetColours(console, pc::kBlack, pc::kWhite);
    } else if (c == kHighlightOff) {
      base();
    } else {
      console.WriteText(std::string_view(&c, 1));
    }
  }
}

void DrawJobFrame(const Screen& screen) {
  Console& console = screen.console;
  console.ClearScreen();
  const FrameChars& f = kDoubleLineFrame;
  const std::string top = FrameRow(f.top_left, f.horizontal, f.top_right);
  const std::string middle = FrameRow(f.vertical, ' ', f.vertical);
  const std::string bottom = FrameRow(f.bottom_left, f.horizontal, f.bottom_right);
  WriteDirect(console, 12, 1, screen.FrameAttr, top);
  // Rows are 0-based here: 17 middle rows between the top on 1 and the bottom on 19 fill screen
  // rows 2 to 20.
  for (int row = 2; row <= 18; ++row) WriteDirect(console, 12, row, screen.FrameAttr, middle);
  WriteDirect(console, 12, 19, screen.FrameAttr, bottom);
}

void SetCursorShape(Console& console, std::uint16_t shape) { console.SetCursorShape(shape); }

void ShowCursor(Console& console, bool visible) {
  if (!visible) {
    SetCursorShape(console, HiddenCursor);
  } else {
    // The visible shape depends on the video mode at the time of the call, not on ColourDisplay.
    SetCursorShape(console, console.CurrentVideoMode() == kMonochromeMode ? MonochromeCursor : NormalCursor);
  }
}

void SetColours(Console& console, int foreground, int background) {
  console.SetForeground(foreground);
  console.SetBackground(background);
}

}  // namespace sw
