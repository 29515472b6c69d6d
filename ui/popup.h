#pragma once
// Pop-up windows: a framed box drawn over the screen with the console window
// narrowed to its inside; closing it puts the screen and the console state
// back exactly. Pop-ups nest; ClosePopup closes the most recent one.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/screen_model.h"

namespace sw {

struct Program;

// One per open pop-up, taken from the heap by OpenPopup.
struct SavedScreen {
  std::array<std::uint8_t, kScreenBytes> Image{};
  std::int16_t VideoMode = 0;
  std::uint8_t Attr = 0;
  std::uint8_t WindowLeft = 0;  // the window then in force, 0-based
  std::uint8_t WindowTop = 0;
  std::uint8_t WindowRight = 0;
  std::uint8_t WindowBottom = 0;
  std::uint8_t CursorX = 1;  // within that window, 1-based
  std::uint8_t CursorY = 1;
  std::unique_ptr<SavedScreen> Previous;
};

// The open pop-ups, most recent on top. A terminal shows no interference, so
// the screen goes in and out in one block copy each way, never waiting for a
// retrace.
struct PopupStack {
  std::unique_ptr<SavedScreen> TopScreen;

  int Depth() const;
};

// The start-up step: no saved screens.
void StartPopups(Program& p);

// Corners in 1-based screen coordinates; the frame is drawn on them. The
// caller keeps 1 <= X1 < X2 <= 80 and 1 <= Y1 < Y2 <= 25.
void OpenPopup(Program& p, int X1, int Y1, int X2, int Y2, int Foreground, int Background, int FrameStyle,
               std::string_view Title);
// Closes the most recent pop-up; with none open only resets the window.
void ClosePopup(Program& p);

}  // namespace sw
