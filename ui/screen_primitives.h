#pragma once
// The small screen and keyboard operations every screen is built on.
// Positions are 1-based and relative to the console window, except
// WriteDirect, which takes 0-based screen indexes and ignores the window.

#include <cstdint>
#include <string_view>

namespace sw {

struct Program;

// Codes from ReadEditKey for the cursor and function keys: scan code + 128.
inline constexpr int kEditF1 = 187;
inline constexpr int kEditF4 = 190;
inline constexpr int kEditF8 = 194;
inline constexpr int kEditHome = 199;
inline constexpr int kEditUp = 200;
inline constexpr int kEditPgUp = 201;
inline constexpr int kEditLeft = 203;
inline constexpr int kEditRight = 205;
inline constexpr int kEditEnd = 207;
inline constexpr int kEditDown = 208;
inline constexpr int kEditPgDn = 209;
inline constexpr int kEditDel = 211;

// Sets VideoSegment from the video mode.
void DetectVideo(Program& p);
// Writes the first 80 characters of text as cells from (column, row), 0-based;
// a text passing column 79 goes on at the start of the next row.
void WriteDirect(Program& p, int column, int row, std::uint8_t attr, std::string_view text);
// Moves the cursor and writes the first 80 characters through the console.
void WriteAt(Program& p, std::string_view text, int column, int row);
void ClearLineFrom(Program& p, int column, int row);
// The two-tone error sound: 800 Hz then 400 Hz, 100 ms each.
void Beep(Program& p);
// Letters as capitals; Up and F5 give 11, Down and F6 10, F8 66, F1 and
// Ctrl-A 0 after a Beep, other cursor and function keys 0.
std::uint8_t ReadCommandKey(Program& p);
// Letters as capitals; cursor and function keys as scan code + 128.
std::uint8_t ReadEditKey(Program& p);
// Blanks three cells at (column, row) and waits for Y or N; true for Y.
bool AskYesNo(Program& p, int column, int row);
// Hides the cursor and waits for any one key.
void WaitAnyKey(Program& p);
// The 56-column bar on row 24, columns 13 to 68; leaves its colours in TextAttr.
void ShowStatusBar(Program& p);
// Light grey on black.
void NormalColours(Program& p);
// Writes key legend entry (1 to 31) at the cursor.
void ShowKeyLegend(Program& p, int entry);
// Clears the screen and draws the job-screen frame on rows 2 to 20 in FrameAttr.
void DrawJobFrame(Program& p);
void SetCursorShape(Program& p, std::uint16_t shape);
void ShowCursor(Program& p, bool visible);
void SetColours(Program& p, int foreground, int background);

}  // namespace sw
