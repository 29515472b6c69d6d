#pragma once
// The console backend on a real terminal, through ncursesw (with
// terminal_type.h, the only code that talks to ncurses). It takes the terminal over when built (alternate
// screen, raw keys, no echo, the keypad in application mode) and gives it
// back exactly as found on Close, on a stop signal and on a crash.
//
// The 80x25 screen is drawn at the top left, each cell as its code page 437
// glyph in its attribute's look; only cells that changed since the last
// frame are written, with one terminal update per frame. A terminal of 24
// rows shows rows 1-24, since no screen draws on row 25. While the terminal
// is smaller than 80x24 (or has 24 rows and a frame holds something on row
// 25) it shows a notice naming both sizes instead; keys typed meanwhile are
// dropped, but Ctrl-C asks to leave the program (HonourLeaveRequest). A
// resize redraws at once.
//
// A cursor that is hidden on a terminal that cannot hide it is parked at the
// bottom-right cell of the area in use.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "terminal/console_backend.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_model.h"

namespace sw {

class TerminalBackend : public ConsoleBackend {
 public:
  struct Options {
    FILE* in = stdin;
    FILE* out = stdout;
    // The terminal type; null for $TERM.
    const char* terminal_type = nullptr;
    // Installs the stop and crash handlers (see terminal_signals.h). Off for
    // a backend that a test runs inside its own process.
    bool handle_signals = true;
  };

  // True when standard input and standard output are both terminals.
  static bool HaveTerminal();

  // Takes over the terminal on standard input and output, with the signal
  // handlers. On a terminal type that is not set, unknown, or cannot move
  // the cursor or clear the screen, it says so on standard error and ends
  // the process with status 1, leaving the terminal untouched.
  TerminalBackend();
  explicit TerminalBackend(const Options& options);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back as it was found; idempotent. Afterwards the
  // backend shows nothing and reads no keys.
  void Close();

  int ReadKey() override;
  bool KeyWaiting() override;
  void Show(const ScreenModel& screen) override;
  void TakeInput() override;
  void Bell() override;
  void StartTone(int hertz) override;
  void StopTone() override;
  void Pause(int milliseconds) override;
  std::int64_t NowMs() override;
  bool HasColours() const override;
  void HonourStopRequest() override;
  // Gives the terminal back and ends the process with status 0 once Ctrl-C
  // was typed at the size notice. ReadKey honours it too while it waits.
  void HonourLeaveRequest() override;
  // Ctrl-C was typed at the size notice.
  bool LeaveRequested() const { return leave_requested_; }

  // The number of colours in use: 0 without colours, else 8 or 16.
  int TerminalColours() const;

 private:
  struct Curses;  // the ncurses side, kept out of this header

  // Reads what the terminal sends for up to `timeout_ms` (0: only what is
  // there); false when nothing came.
  bool Pump(int timeout_ms);
  // Queues the keys just decoded, or drops them while the notice shows.
  void TakeDecoded();
  void OnResize();
  // True when the terminal can show the last frame asked for.
  bool ScreenFits() const;
  // Shows the last frame, or the size notice while it does not fit.
  void Present(bool resized);
  void DrawCells(bool everything);
  void DrawSizeNotice();

  std::unique_ptr<Curses> curses_;
  KeyDecoder decoder_;
  std::deque<int> keys_;
  std::vector<int> decoded_;
  ScreenModel wanted_;             // the last frame asked for
  ScreenModel shown_;              // what the terminal shows of it
  std::int64_t last_byte_ms_ = 0;  // when the terminal last sent a byte
  bool have_frame_ = false;        // Show has been called
  bool repaint_ = true;            // the terminal's picture is not `shown_`
  bool notice_shown_ = false;      // the size notice stands in for the screen
  bool leave_requested_ = false;
  bool closed_ = false;
  bool hung_up_ = false;
};

}  // namespace sw
