#include "ui/popup.h"

#include <algorithm>
#include <string>

#include "app/program.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

struct FrameChars {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, vertical, horizontal;
};

// Code page 437 frame characters by frame style; any other style is blank.
FrameChars FrameFor(int style) {
  switch (style) {
    case 1: return {218, 191, 192, 217, 179, 196};
    case 2: return {201, 187, 200, 188, 186, 205};
    case 3: return {176, 176, 176, 176, 176, 176};
    case 4: return {177, 177, 177, 177, 177, 177};
    case 5: return {178, 178, 178, 178, 178, 178};
    default: return {32, 32, 32, 32, 32, 32};
  }
}

void Put(Console& console, std::uint8_t ch) {
  const char c = static_cast<char>(ch);
  console.WriteText(std::string_view(&c, 1));
}

void SaveScreen(Program& p) {
  Console& console = p.console;
  auto saved = std::make_unique<SavedScreen>();
  saved->Previous = std::move(p.popups.TopScreen);
  saved->VideoMode = static_cast<std::int16_t>(console.CurrentVideoMode());
  saved->Attr = console.TextAttr();
  const ConsoleWindow window = console.CurrentWindow();
  saved->WindowLeft = static_cast<std::uint8_t>(window.left);
  saved->WindowTop = static_cast<std::uint8_t>(window.top);
  saved->WindowRight = static_cast<std::uint8_t>(window.right);
  saved->WindowBottom = static_cast<std::uint8_t>(window.bottom);
  saved->CursorX = static_cast<std::uint8_t>(console.CursorColumn());
  saved->CursorY = static_cast<std::uint8_t>(console.CursorRow());
  std::copy_n(console.Screen().cells.data(), kScreenBytes, saved->Image.data());
  p.popups.TopScreen = std::move(saved);
}

void DrawPopupFrame(Program& p, int X1, int Y1, int X2, int Y2, int FrameStyle, std::string_view Title) {
  Console& console = p.console;
  console.SetWindow(1, 1, 80, 25);
  const FrameChars f = FrameFor(FrameStyle);
  const int inner = X2 - X1 - 1;
  const std::string horizontal(inner > 0 ? inner : 0, static_cast<char>(f.horizontal));

  console.MoveCursor(X2, Y1);
  Put(console, f.top_right);
  console.MoveCursor(X1, Y1);
  Put(console, f.top_left);
  console.WriteText(horizontal);

  console.MoveCursor(X2, Y2);
  Put(console, f.bottom_right);
  console.MoveCursor(X1, Y2);
  Put(console, f.bottom_left);
  console.WriteText(horizontal);

  for (int row = Y1 + 1; row <= Y2 - 1; ++row) {
    console.MoveCursor(X2, row);
    Put(console, f.vertical);
    console.MoveCursor(X1, row);
    Put(console, f.vertical);
  }

  if (!Title.empty()) {
    console.MoveCursor((X1 + X2 - static_cast<int>(Title.size())) / 2, Y1);
    console.WriteText(Title);
  }

  if (FrameStyle > 0) {
    console.SetWindow(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1);
  } else {
    console.SetWindow(X1, Y1, X2, Y2);
  }
}

}  // namespace

int PopupStack::Depth() const {
  int depth = 0;
  for (const SavedScreen* s = TopScreen.get(); s != nullptr; s = s->Previous.get()) ++depth;
  return depth;
}

void StartPopups(Program& p) { p.popups.TopScreen.reset(); }

void OpenPopup(Program& p, int X1, int Y1, int X2, int Y2, int Foreground, int Background, int FrameStyle,
               std::string_view Title) {
  if (p.console.CurrentVideoMode() == kMonochromeMode) {
    Foreground = 15;
    Background = 0;
  }
  SaveScreen(p);
  p.console.SetWindow(X1, Y1, X2, Y2);
  SetColours(p, Foreground, Background);
  p.console.ClearScreen();
  DrawPopupFrame(p, X1, Y1, X2, Y2, FrameStyle, Title);
}

void ClosePopup(Program& p) {
  Console& console = p.console;
  console.SetWindow(1, 1, 80, 25);
  if (!p.popups.TopScreen) return;
  std::unique_ptr<SavedScreen> top = std::move(p.popups.TopScreen);
  if (top->VideoMode != console.CurrentVideoMode()) console.SetTextMode(top->VideoMode);
  // Foreground with the blink bit, then background: rebuilds Attr bit for bit.
  SetColours(p, (top->Attr & 0x0F) | (top->Attr & 0x80), (top->Attr >> 4) & 0x07);
  std::copy_n(top->Image.data(), kScreenBytes, console.Cells());
  console.Touch();
  console.SetWindow(top->WindowLeft + 1, top->WindowTop + 1, top->WindowRight + 1, top->WindowBottom + 1);
  console.MoveCursor(top->CursorX, top->CursorY);
  p.popups.TopScreen = std::move(top->Previous);
}

}  // namespace sw
