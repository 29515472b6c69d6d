#pragma once
// What the console shows: the 80x25 text cells plus the cursor, as a plain
// record that a backend can bring to a terminal (or a test can inspect).

#include <array>
#include <cstdint>

namespace sw {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000

// Video modes the console knows: 3 is 80-column colour text, 7 monochrome.
inline constexpr int kColourTextMode = 3;
inline constexpr int kMonochromeMode = 7;

struct ScreenModel {
  // Cell (c, r), 0-based, is at byte 2 * (80 * r + c): character, then attribute.
  std::array<std::uint8_t, kScreenBytes> cells{};
  // The cursor on the whole screen, 0-based.
  int cursor_column = 0;
  int cursor_row = 0;
  // High byte: start scan line (bit 5 set hides the cursor); low byte: end line.
  std::uint16_t cursor_shape = 0x0607;
  int video_mode = kColourTextMode;
  // Bumped on every change, so a backend can skip a frame that shows nothing new.
  std::uint64_t version = 0;

  std::uint8_t Char(int column, int row) const { return cells[2 * (row * kScreenColumns + column)]; }
  std::uint8_t Attr(int column, int row) const { return cells[2 * (row * kScreenColumns + column) + 1]; }
  bool CursorHidden() const { return (cursor_shape & 0x2000) != 0; }
};

}  // namespace sw
