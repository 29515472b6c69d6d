#pragma once
// The small screen and keyboard operations every screen is built on.
// Positions are 1-based and relative to the console window, except
// WriteDirect, which takes 0-based screen indexes and ignores the window.

#include <cstdint>
#include <string_view>

#include "terminal/console.h"
#include "ui/screen.h"

namespace sw {

// Sets ColourDisplay from the video mode.
void DetectVideo(Screen& screen);
// Writes text as cells from (column, row), 0-based; what would pass column
// 79 is cut off, never wrapped to the next row.
void WriteDirect(Console& console, int column, int row, std::uint8_t attr, std::string_view text);
// A bar across row `row` (1-based, on the whole screen, ignoring the
// window) at least `width` cells wide and a cell wider than `text` on each
// side, centred on the screen, with `text` centred in it, all in `attr`;
// cut off at the screen's edges. Nothing else of the row changes.
void WriteCentredBar(Console& console, int row, std::string_view text, std::uint8_t attr, std::size_t width);
// Moves the cursor and writes text through the console, cut off at the
// window's right edge, never wrapped.
void WriteAt(Console& console, std::string_view text, int column, int row);
void ClearLineFrom(Console& console, int column, int row);
// The two-tone error sound: 800 Hz then 400 Hz, 100 ms each.
void Beep(Console& console);
// Letters as capitals; Up and F5 give 11, Down and F6 10, F8 66, F1 and
// Ctrl-A 0 after a Beep, other cursor and function keys 0.
std::uint8_t ReadCommandKey(Console& console);
// Letters as capitals (as typed when `capitals` is false); cursor and
// function keys as 128 + their scan code.
std::uint8_t ReadEditKey(Console& console, bool capitals = true);
// Blanks three cells at (column, row) and waits for Y or N; true for Y.
bool AskYesNo(Console& console, int column, int row);
// Hides the cursor and waits for any one key.
void WaitAnyKey(Console& console);
// The status bar's colours: white on red, or black on light grey on a
// monochrome display.
std::uint8_t StatusBarAttr(bool colour_display);
// The 56-column bar on row 24, columns 13 to 68; leaves its colours in TextAttr.
void ShowStatusBar(const Screen& screen);
// Light grey on black.
void NormalColours(Console& console);
// Writes key legend entry (1 to 31) at the cursor.
void ShowKeyLegend(const Screen& screen, int entry);
// Clears the screen and draws the job-screen frame on rows 2 to 20 in FrameAttr.
void DrawJobFrame(const Screen& screen);
void SetCursorShape(Console& console, std::uint16_t shape);
void ShowCursor(Console& console, bool visible);
void SetColours(Console& console, int foreground, int background);

}  // namespace sw
