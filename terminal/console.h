#pragma once
// The text console: an 80x25 screen of character/attribute cells with a
// window, a cursor and a current attribute (TextAttr), plus keyboard, sound
// and time through a backend. Every screen change the program makes happens
// here; the backend only shows the result.

#include <cstdint>
#include <deque>
#include <string_view>

#include "terminal/console_backend.h"
#include "terminal/pc_colours.h"
#include "terminal/screen_model.h"

namespace sw {

// The console window's corners on the whole screen, 0-based and inclusive.
struct ConsoleWindow {
  int left = 0;
  int top = 0;
  int right = kScreenColumns - 1;
  int bottom = kScreenRows - 1;
  bool operator==(const ConsoleWindow&) const = default;
};

class Console {
 public:
  explicit Console(ConsoleBackend& backend);

  // Writes at the cursor in TextAttr and advances, wrapping at the window's
  // right edge and scrolling the window at its bottom. 7 rings the bell,
  // 8 steps left (not past the left edge, without erasing), 13 goes to the
  // left edge, 10 down one row.
  void WriteText(std::string_view text);
  // Window-relative, 1-based; a position outside the window is ignored.
  void MoveCursor(int column, int row);
  int CursorColumn() const { return screen_.cursor_column - window_.left + 1; }
  int CursorRow() const { return screen_.cursor_row - window_.top + 1; }
  // Screen coordinates, 1-based; ignored unless 1 <= left <= right <= 80 and
  // 1 <= top <= bottom <= 25. Puts the cursor at the window's top-left.
  void SetWindow(int left, int top, int right, int bottom);
  ConsoleWindow CurrentWindow() const { return window_; }
  // The window becomes spaces in TextAttr; the cursor goes to its top-left.
  void ClearScreen();
  // Spaces in TextAttr from the cursor to the window's right edge.
  void ClearToLineEnd();

  std::uint8_t TextAttr() const { return text_attr_; }
  void SetTextAttr(std::uint8_t attr) { text_attr_ = attr; }
  // Keeps the background; a value above 15 gives its low four bits with blink.
  void SetForeground(int colour);
  // Keeps foreground and blink; only the low three bits of the value count.
  void SetBackground(int colour);
  void SetLowIntensity() { text_attr_ = static_cast<std::uint8_t>(text_attr_ & ~0x08); }
  void SetHighIntensity() { text_attr_ = static_cast<std::uint8_t>(text_attr_ | 0x08); }

  int CurrentVideoMode() const { return screen_.video_mode; }
  // Also makes the window the whole screen and resets TextAttr.
  void SetTextMode(int mode);

  void SetCursorShape(std::uint16_t shape);
  std::uint16_t CursorShape() const { return screen_.cursor_shape; }

  // An extended key reads as 0 and then, on the next call, its scan code,
  // which KeyWaiting reports as waiting. Both are where a request to leave
  // takes effect (ConsoleBackend::HonourLeaveRequest).
  int ReadKeyCode();
  bool KeyWaiting();
  // Queues every key typed so far, without waiting, and returns how many
  // keys are queued. Never ends the program on a request to leave: the
  // printer channel calls it, and TakeTypedEscape, inside a write.
  std::size_t QueueTypedKeys();
  // Looks through the keys typed so far, without waiting, past the first
  // `from` of them; if one is a plain Esc, takes that one away and returns
  // true. The other keys stay queued, in order, for the next reads.
  bool TakeTypedEscape(std::size_t from = 0);
  // Takes away every plain Esc typed so far; the other keys stay queued, in
  // order, for the next reads.
  void DropTypedEscapes();

  void StartTone(int hertz) { backend_.StartTone(hertz); }
  void StopTone() { backend_.StopTone(); }
  void Pause(int milliseconds);
  // Milliseconds on the backend's clock, which only moves forward.
  std::int64_t NowMs() { return backend_.NowMs(); }

  // The 4000 screen bytes. Writers through Cells() must call Touch().
  const ScreenModel& Model() const { return screen_; }
  std::uint8_t* Cells() { return screen_.cells.data(); }
  void Touch() { ++screen_.version; }

  // Brings the display up to date now; or only when the last update is
  // about a frame old (at most ~30 updates a second).
  void Refresh();
  void RefreshIfDue();
  // While the program waits for the printer: takes what the terminal has
  // sent (keys stay queued for the next reads; a resized window is drawn
  // again at once), then brings the display up to date. Never ends the
  // program. The second does it only when a frame is due.
  void FollowTerminal();
  void FollowTerminalIfDue();
  // See ConsoleBackend::HonourStopRequest.
  void HonourStopRequest() { backend_.HonourStopRequest(); }

 private:
  void PutChar(std::uint8_t ch);
  void NewLine();
  void ScrollUp();

  ConsoleBackend& backend_;
  ScreenModel screen_;
  ConsoleWindow window_;
  std::uint8_t text_attr_ = pc::Attr(pc::kLightGrey, pc::kBlack);
  int pending_scan_code_ = -1;
  std::deque<int> read_ahead_;  // backend keys taken early by TakeTypedEscape
  std::int64_t last_refresh_ms_ = -1000;
  std::uint64_t shown_version_ = ~0ULL;
};

}  // namespace sw
