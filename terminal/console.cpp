/*
 * Models a PC text screen in memory and turns backend keys into the codes a program reads.
 * Writing, clearing and cursor moves change screen_ and raise its version through Touch; the
 * display follows when Refresh finds a version it has not shown and passes the screen to the
 * backend. Waiting for a key and pausing refresh first. Keys taken early wait in read_ahead_ and
 * are read before the backend is asked again. Cursor and window are stored 0-based on the whole
 * screen, while callers give 1-based positions.
 */
#include "terminal/console.h"

#include <algorithm>

#include "terminal/pc_colours.h"

namespace sw {
namespace {
constexpr std::int64_t kFrameMs = 33;  // about 30 updates a second
}

Console::Console(ConsoleBackend& backend) : backend_(backend) {
  for (int i = 0; i < kScreenBytes; i += 2) {
    screen_.cells[i] = ' ';
    screen_.cells[i + 1] = pc::Attr(pc::kLightGrey, pc::kBlack);
  }
  // Text modes 0-3 and 7 are kept; the terminal offers colour text or
  // monochrome, and TextAttr starts as the PC console starts it.
  screen_.video_mode = backend_.HasColours() ? kColourTextMode : kMonochromeMode;
  text_attr_ = screen_.video_mode == kColourTextMode ? pc::kYellow : pc::kWhite;
}

void Console::PutChar(std::uint8_t ch) {
  // Two bytes a cell, character then attribute: row 1, column 5 is at 2 * (1 * 80 + 5) = 170.
  const int at = 2 * (screen_.cursor_row * kScreenColumns + screen_.cursor_column);
  screen_.cells[at] = ch;
  screen_.cells[at + 1] = text_attr_;
  if (++screen_.cursor_column > window_.right) {
    screen_.cursor_column = window_.left;
    NewLine();
  }
}

// The column stays, so a lone 10 goes straight down; PutChar sets the column itself when it wraps.
void Console::NewLine() {
  if (screen_.cursor_row < window_.bottom) {
    ++screen_.cursor_row;
  } else {
    ScrollUp();
  }
}

void Console::ScrollUp() {
  const int width = window_.right - window_.left + 1;
  // Top to bottom, so each row is copied up before it is overwritten. A one-row window skips this
  // and is only blanked.
  for (int row = window_.top; row < window_.bottom; ++row) {
    std::copy_n(&screen_.cells[2 * ((row + 1) * kScreenColumns + window_.left)], 2 * width,
                &screen_.cells[2 * (row * kScreenColumns + window_.left)]);
  }
  for (int column = window_.left; column <= window_.right; ++column) {
    const int at = 2 * (window_.bottom * kScreenColumns + column);
    screen_.cells[at] = ' ';
    screen_.cells[at + 1] = text_attr_;
  }
}

void Console::WriteText(std::string_view text) {
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    switch (ch) {
      case 7: backend_.Bell(); break;
      case 8:
        if (screen_.cursor_column > window_.left) --screen_.cursor_column;
        break;
      case 10: NewLine(); break;
      case 13: screen_.cursor_column = window_.left; break;
      default: PutChar(ch);
    }
  }
  Touch();
}

void Console::MoveCursor(int column, int row) {
  // With window_.left at 10, column 1 is stored as 10.
  const int x = window_.left + column - 1;
  const int y = window_.top + row - 1;
  if (x < window_.left || x > window_.right || y < window_.top || y > window_.bottom) return;
  screen_.cursor_column = x;
  screen_.cursor_row = y;
  Touch();
}

void Console::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || left > right || right > kScreenColumns) return;
  if (top < 1 || top > bottom || bottom > kScreenRows) return;
  window_ = {left - 1, top - 1, right - 1, bottom - 1};
  screen_.cursor_column = window_.left;
  screen_.cursor_row = window_.top;
  Touch();
}

void Console::ClearScreen() {
  for (int row = window_.top; row <= window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) {
      const int at = 2 * (row * kScreenColumns + column);
      screen_.cells[at] = ' ';
      screen_.cells[at + 1] = text_attr_;
    }
  }
  screen_.cursor_column = window_.left;
  screen_.cursor_row = window_.top;
  Touch();
}

void Console::ClearToLineEnd() {
  for (int column = screen_.cursor_column; column <= window_.right; ++column) {
    const int at = 2 * (screen_.cursor_row * kScreenColumns + column);
    screen_.cells[at] = ' ';
    screen_.cells[at + 1] = text_attr_;
  }
  Touch();
}

void Console::SetForeground(int colour) {
  // 20 is 0x14 and gives 0x84, colour 4 with blink; on attribute 0x17 the result is 0x94. Values
  // up to 15 clear the blink bit.
  const int fg = colour > 15 ? ((colour & 0x0F) | 0x80) : (colour & 0x0F);
  text_attr_ = static_cast<std::uint8_t>((text_attr_ & 0x70) | fg);
}

void Console::SetBackground(int colour) {
  // Colour 9 counts as 1: attribute 0x87 becomes 0x97.
  text_attr_ = static_cast<std::uint8_t>((text_attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::SetTextMode(int mode) {
  screen_.video_mode = mode;
  window_ = ConsoleWindow{};
  text_attr_ = pc::Attr(pc::kLightGrey, pc::kBlack);
  screen_.cursor_column = 0;
  screen_.cursor_row = 0;
  Touch();
}

void Console::SetCursorShape(std::uint16_t shape) {
  screen_.cursor_shape = shape;
  Touch();
}

int Console::ReadKeyCode() {
  // The second half of an extended key goes before all else, so that no queued key gets between
  // the two.
  if (pending_scan_code_ >= 0) {
    const int scan = pending_scan_code_;
    pending_scan_code_ = -1;
    return scan;
  }
  backend_.HonourLeaveRequest();
  int key = 0;
  if (!read_ahead_.empty()) {
    key = read_ahead_.front();
    read_ahead_.pop_front();
  } else {
    backend_.HonourStopRequest();
    Refresh();
    key = backend_.ReadKey();
    // Asked again because a stop request may have come during the wait.
    backend_.HonourStopRequest();
  }
  if (key & kExtendedKey) {
    pending_scan_code_ = key & 0xFF;
    return kExtendedKeyLead;
  }
  return key & 0xFF;
}

bool Console::KeyWaiting() {
  if (pending_scan_code_ >= 0) return true;
  backend_.HonourLeaveRequest();
  if (!read_ahead_.empty()) return true;
  backend_.HonourStopRequest();
  Refresh();
  return backend_.KeyWaiting();
}

std::size_t Console::QueueTypedKeys() {
  backend_.HonourStopRequest();
  while (backend_.KeyWaiting()) read_ahead_.push_back(backend_.ReadKey());
  return read_ahead_.size();
}

bool Console::TakeTypedEscape(std::size_t from) {
  // Fills the queue first. With from = 2 and four keys queued, the third and fourth are examined;
  // with two or fewer, nothing is left to examine.
  if (QueueTypedKeys() <= from) return false;
  for (auto it = read_ahead_.begin() + static_cast<std::ptrdiff_t>(from); it != read_ahead_.end(); ++it) {
    if (*it == kKeyEsc) {
      read_ahead_.erase(it);
      return true;
    }
  }
  return false;
}

void Console::DropTypedEscapes() {
  QueueTypedKeys();
  std::erase(read_ahead_, kKeyEsc);
}

void Console::Pause(int milliseconds) {
  backend_.HonourStopRequest();
  Refresh();
  backend_.Pause(milliseconds);
}

void Console::Refresh() {
  // The time is noted even when nothing has changed, so the due checks count from the last look,
  // not the last drawing.
  last_refresh_ms_ = backend_.NowMs();
  if (shown_version_ == screen_.version) return;
  shown_version_ = screen_.version;
  backend_.Show(screen_);
}

void Console::RefreshIfDue() {
  if (backend_.NowMs() - last_refresh_ms_ >= kFrameMs) Refresh();
}

void Console::FollowTerminal() {
  backend_.TakeInput();
  Refresh();
}

void Console::FollowTerminalIfDue() {
  // Shares its clock with RefreshIfDue, so either one puts off the other: after a refresh at 1000
  // ms, 1032 is too early and 1033 is due.
  if (backend_.NowMs() - last_refresh_ms_ >= kFrameMs) FollowTerminal();
}

}  // namespace sw
