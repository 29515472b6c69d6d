/*
 * Opens and closes nested pop-ups by keeping a full copy of the screen for each. OpenPopup pushes
 * the cells, video mode, colours, window and cursor onto the stack in Screen, then clears and
 * frames the box; ClosePopup pops the top entry and puts them back. Calls must pair up, last
 * opened first closed. Between them the console window is the box's inside, so callers write
 * relative to it.
 */
#include "ui/popup.h"

#include <algorithm>
#include <string>

#include "terminal/pc_colours.h"
#include "ui/frame_chars.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

void Put(Console& console, std::uint8_t ch) {
  const char c = static_cast<char>(ch);
  console.WriteText(std::string_view(&c, 1));
}

void SaveScreen(Screen& screen) {
  Console& console = screen.console;
  auto saved = std::make_unique<SavedScreen>();
  // The new entry takes ownership of the one below, which forms the stack.
  saved->Previous = std::move(screen.popups.TopScreen);
  saved->VideoMode = static_cast<std::int16_t>(console.CurrentVideoMode());
  saved->Attr = console.TextAttr();
  const ConsoleWindow window = console.CurrentWindow();
  saved->WindowLeft = static_cast<std::uint8_t>(window.left);
  saved->WindowTop = static_cast<std::uint8_t>(window.top);
  saved->WindowRight = static_cast<std::uint8_t>(window.right);
  saved->WindowBottom = static_cast<std::uint8_t>(window.bottom);
  saved->CursorX = static_cast<std::uint8_t>(console.CursorColumn());
  saved->CursorY = static_cast<std::uint8_t>(console.CursorRow());
  std::copy_n(console.Model().cells.data(), kScreenBytes, saved->Image.data());
  screen.popups.TopScreen = std::move(saved);
}

void DrawPopupFrame(Console& console, const PopupBox& box) {
  // The frame is placed in whole-screen coordinates, so the window is opened to the full screen
  // first.
  console.SetWindow(1, 1, 80, 25);
  const FrameChars f = FrameForStyle(box.FrameStyle);
  const int inner = box.X2 - box.X1 - 1;
  const std::string horizontal(inner > 0 ? inner : 0, static_cast<char>(f.horizontal));

  // The right corner goes first so that the left one leaves the cursor where the horizontal run
  // starts.
  console.MoveCursor(box.X2, box.Y1);
  Put(console, f.top_right);
  console.MoveCursor(box.X1, box.Y1);
  Put(console, f.top_left);
  console.WriteText(horizontal);

  console.MoveCursor(box.X2, box.Y2);
  Put(console, f.bottom_right);
  console.MoveCursor(box.X1, box.Y2);
  Put(console, f.bottom_left);
  console.WriteText(horizontal);

  for (int row = box.Y1 + 1; row <= box.Y2 - 1; ++row) {
    console.MoveCursor(box.X2, row);
    Put(console, f.vertical);
    console.MoveCursor(box.X1, row);
    Put(console, f.vertical);
  }

  if (!box.Title.empty()) {
    // An odd remainder rounds to the left: corners 25 and 55 with a 7-cell title give (80 - 7) / 2
    // = column 36.
    console.MoveCursor((box.X1 + box.X2 - static_cast<int>(box.Title.size())) / 2, box.Y1);
    console.WriteText(box.Title);
  }

  // With style 0 or below the blank frame takes no room and the window is the whole box; otherwise
  // corners 25,8 and 55,14 leave 26,9 to 54,13.
  if (box.FrameStyle > 0) {
    console.SetWindow(box.X1 + 1, box.Y1 + 1, box.X2 - 1, box.Y2 - 1);
  } else {
    console.SetWindow(box.X1, box.Y1, box.X2, box.Y2);
  }
}

}  // namespace

int PopupStack::Depth() const {
  int depth = 0;
  for (const SavedScreen* s = TopScreen.get(); s != nullptr; s = s->Previous.get()) ++depth;
  return depth;
}

void StartPopups(Screen& screen) { screen.popups.TopScreen.reset(); }

void OpenPopup(Screen& screen, const PopupBox& box) {
  Console& console = screen.console;
  int foreground = box.Foreground;
  int background = box.Background;
  if (console.CurrentVideoMode() == kMonochromeMode) {
    foreground = pc::kWhite;
    background = pc::kBlack;
  }
  // Has to come before the window, colours and cells change, or the pop-up's own state would be
  // saved.
  SaveScreen(screen);
  // The window is set before the clear so that only the box is wiped, in the box's colours.
  console.SetWindow(box.X1, box.Y1, box.X2, box.Y2);
  SetColours(console, foreground, background);
  console.ClearScreen();
  DrawPopupFrame(console, box);
}

void ClosePopup(Screen& screen) {
  Console& console = screen.console;
  console.SetWindow(1, 1, 80, 25);
  if (!screen.popups.TopScreen) return;
  std::unique_ptr<SavedScreen> top = std::move(screen.popups.TopScreen);
  // The mode goes back first, so that the colours and cells restored below overwrite whatever the
  // switch changed.
  if (top->VideoMode != console.CurrentVideoMode()) console.SetTextMode(top->VideoMode);
  // Foreground with the blink bit, then background: rebuilds Attr bit for bit.
  SetColours(console, pc::ForegroundOf(top->Attr), pc::BackgroundOf(top->Attr));
  std::copy_n(top->Image.data(), kScreenBytes, console.Cells());
  console.Touch();
  // The window was saved 0-based and SetWindow counts from 1. The cursor follows it because its
  // saved position is relative to that window.
  console.SetWindow(top->WindowLeft + 1, top->WindowTop + 1, top->WindowRight + 1, top->WindowBottom + 1);
  console.MoveCursor(top->CursorX, top->CursorY);
  screen.popups.TopScreen = std::move(top->Previous);
}

}  // namespace sw
