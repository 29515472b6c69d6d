#include "ui/screen_primitives.h"

#include <array>
#include <string>

#include "app/program.h"

namespace sw {
namespace {

constexpr std::size_t kMaxWrite = 80;  // screen writes take at most one row's worth

// Key legend entries 1 to 31. Byte 2 starts the highlight, byte 5 returns to
// the base colours. The program shows only entry 3; the others stay empty.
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

void DetectVideo(Program& p) {
  p.VideoSegment = p.console.CurrentVideoMode() == kMonochromeMode ? MonochromeSegment : ColourSegment;
}

void WriteDirect(Program& p, int column, int row, std::uint8_t attr, std::string_view text) {
  text = text.substr(0, kMaxWrite);
  if (text.empty()) return;
  // A terminal has one screen memory whatever the mode, and shows no
  // interference, so every cell is stored at once.
  std::uint8_t* cells = p.console.Cells();
  int cell = row * kScreenColumns + column;
  for (const char c : text) {
    if (cell < 0 || cell >= kScreenColumns * kScreenRows) break;
    cells[2 * cell] = static_cast<std::uint8_t>(c);
    cells[2 * cell + 1] = attr;
    ++cell;
  }
  p.console.Touch();
}

void WriteAt(Program& p, std::string_view text, int column, int row) {
  p.console.MoveCursor(column, row);
  p.console.WriteText(text.substr(0, kMaxWrite));
}

void ClearLineFrom(Program& p, int column, int row) {
  p.console.MoveCursor(column, row);
  p.console.ClearToLineEnd();
}

void Beep(Program& p) {
  p.console.StartTone(800);
  p.console.Pause(100);
  p.console.StartTone(400);
  p.console.Pause(100);
  p.console.StopTone();
}

std::uint8_t ReadCommandKey(Program& p) {
  int code = p.console.ReadKeyCode();
  if (code == 0 && p.console.KeyWaiting()) {
    switch (p.console.ReadKeyCode()) {
      case 59: code = 1; break;  // F1
      case 63:
      case 72: code = 11; break;  // F5, Up arrow
      case 64:
      case 80: code = 10; break;  // F6, Down arrow
      case 66: code = 66; break;  // F8
      default: code = 0;
    }
  }
  if (code == 1) {  // F1, or Ctrl-A
    Beep(p);
    code = 0;
  }
  return Capital(code);
}

std::uint8_t ReadEditKey(Program& p) {
  int code = p.console.ReadKeyCode();
  if (code == 0 && p.console.KeyWaiting()) {
    code = p.console.ReadKeyCode();
    if (code < 128) code += 128;
  }
  return Capital(code);
}

bool AskYesNo(Program& p, int column, int row) {
  p.console.MoveCursor(column, row);
  p.console.WriteText("   ");
  p.console.MoveCursor(column, row);
  for (;;) {
    const std::uint8_t key = ReadCommandKey(p);
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

void WaitAnyKey(Program& p) {
  ShowCursor(p, false);
  ReadEditKey(p);
}

void ShowStatusBar(Program& p) {
  p.console.MoveCursor(13, 24);
  if (p.VideoSegment == ColourSegment) {
    p.console.SetBackground(4);
    p.console.SetForeground(15);
  } else {
    SetColours(p, 0, 15);
  }
  p.console.WriteText(std::string(56, ' '));
}

void NormalColours(Program& p) {
  p.console.SetBackground(0);
  p.console.SetForeground(15);
  p.console.SetLowIntensity();
}

void ShowKeyLegend(Program& p, int entry) {
  if (entry < 1 || entry > static_cast<int>(kKeyLegends.size())) return;
  const bool colour = p.VideoSegment == ColourSegment;
  const auto base = [&] { colour ? SetColours(p, 0, 15) : SetColours(p, 15, 0); };
  base();
  for (const char c : kKeyLegends[entry - 1]) {
    if (c == 2) {
      colour ? SetColours(p, 0, 2) : SetColours(p, 0, 15);
    } else if (c == 5) {
      base();
    } else {
      p.console.WriteText(std::string_view(&c, 1));
    }
  }
}

void DrawJobFrame(Program& p) {
  p.console.ClearScreen();
  const std::string top = FrameRow(201, 205, 187);
  const std::string middle = FrameRow(186, ' ', 186);
  const std::string bottom = FrameRow(200, 205, 188);
  WriteDirect(p, 12, 1, p.FrameAttr, top);
  for (int row = 2; row <= 18; ++row) WriteDirect(p, 12, row, p.FrameAttr, middle);
  WriteDirect(p, 12, 19, p.FrameAttr, bottom);
}

void SetCursorShape(Program& p, std::uint16_t shape) { p.console.SetCursorShape(shape); }

void ShowCursor(Program& p, bool visible) {
  if (!visible) {
    SetCursorShape(p, HiddenCursor);
  } else {
    SetCursorShape(p, p.console.CurrentVideoMode() == kMonochromeMode ? 0x0C0D : 0x0607);
  }
}

void SetColours(Program& p, int foreground, int background) {
  p.console.SetForeground(foreground);
  p.console.SetBackground(background);
}

}  // namespace sw
