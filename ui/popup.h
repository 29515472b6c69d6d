#pragma once
// Pop-up windows: a framed box drawn over the screen with the console window
// narrowed to its inside; closing it puts the screen and the console state
// back exactly. Pop-ups nest; ClosePopup closes the most recent one.

#include <string_view>

#include "ui/screen.h"

namespace sw {

// A box: its corners in 1-based screen coordinates (the frame is drawn on
// them; 1 <= X1 < X2 <= 80 and 1 <= Y1 < Y2 <= 25), its colours (a
// monochrome display shows every box white on black), the frame style
// (see frame_chars.h) and the title centred on the top row.
struct PopupBox {
  int X1, Y1, X2, Y2;
  int Foreground, Background;
  int FrameStyle;
  std::string_view Title;
};

// The start-up step: no saved screens.
void StartPopups(Screen& screen);
void OpenPopup(Screen& screen, const PopupBox& box);
// Closes the most recent pop-up; with none open only resets the window.
void ClosePopup(Screen& screen);

}  // namespace sw
