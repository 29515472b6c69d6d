#pragma once
// The saved screens of the open pop-ups, most recent on top.

#include <array>
#include <cstdint>
#include <memory>

#include "terminal/screen_model.h"

namespace sw {

// One per open pop-up, taken from the heap when it opens.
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

// A terminal shows no interference, so the screen goes in and out in one
// block copy each way, never waiting for a retrace.
struct PopupStack {
  std::unique_ptr<SavedScreen> TopScreen;

  int Depth() const;
};

}  // namespace sw
