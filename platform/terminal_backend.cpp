#include "platform/terminal_backend.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437_glyphs.h"
#include "platform/pc_colours.h"
#include "platform/terminal_signals.h"

namespace sw {
namespace {

constexpr int kEscapeDelayMs = 25;
// ReadKey wakes this often to see whether a signal asked the program to end.
constexpr int kWakeMs = 100;
// The rate of the PC's timer chip, which divides down to a speaker tone.
constexpr int kTimerHertz = 1193180;

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A terminal capability as bytes to write, without its padding marks.
std::string CapabilityText(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text.push_back(*p);
  }
  return text;
}

// The notice shown while the terminal is too small, broken into lines that fit.
std::vector<std::string> SizeNoticeLines(int columns, int rows) {
  const std::string text = "STRIPEWRIGHT needs a terminal of " + std::to_string(kScreenColumns) + "x" +
                           std::to_string(kScreenRows) + "; this one is " + std::to_string(columns) + "x" +
                           std::to_string(rows);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

struct TerminalBackend::Curses {
  SCREEN* screen = nullptr;
  int in_fd = -1;
  int out_fd = -1;
  termios found_modes{};
  bool have_modes = false;
  std::unique_ptr<StopSignals> stop_signals;
  std::unique_ptr<CrashRestore> crash_restore;

  int colours = 0;  // 0, 8 or 16
  std::array<wchar_t, 256> glyphs{};
  bool tone_possible = false;  // a Linux virtual console that lets us sound its speaker
  bool tone_on = false;
  int cursor_visible = -1;  // as last set; -1 before the first frame

  // Each attribute's rendition in the video mode `looks_mode`.
  int looks_mode = -1;
  std::array<attr_t, 256> look_attrs{};
  std::array<short, 256> look_pairs{};
  // Colour pairs made so far, by foreground * 8 + background; 0: not made.
  std::array<short, 16 * 8> pairs{};
  short next_pair = 1;

  short PairFor(int foreground, int background) {
    short& pair = pairs[static_cast<std::size_t>(foreground * 8 + background)];
    if (pair == 0 && next_pair < COLOR_PAIRS &&
        init_pair(next_pair, static_cast<short>(foreground), static_cast<short>(background)) == OK) {
      pair = next_pair++;
    }
    return pair;
  }

  void MakeLooks(int video_mode) {
    looks_mode = video_mode;
    for (int attr = 0; attr < 256; ++attr) {
      const TerminalLook look = LookOfAttribute(static_cast<std::uint8_t>(attr), video_mode, colours);
      attr_t rendition = A_NORMAL;
      if (look.bold) rendition |= A_BOLD;
      if (look.blink) rendition |= A_BLINK;
      if (look.reverse) rendition |= A_REVERSE;
      look_attrs[static_cast<std::size_t>(attr)] = rendition;
      look_pairs[static_cast<std::size_t>(attr)] =
          look.foreground >= 0 ? PairFor(look.foreground, look.background) : 0;
    }
  }

  void SetCursorVisible(bool visible) {
    if (cursor_visible == static_cast<int>(visible)) return;
    curs_set(visible ? 1 : 0);
    cursor_visible = visible ? 1 : 0;
  }
};

bool TerminalBackend::HaveTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

TerminalBackend::TerminalBackend() : TerminalBackend(Options{}) {}

TerminalBackend::TerminalBackend(const Options& options) : curses_(std::make_unique<Curses>()) {
  std::setlocale(LC_ALL, "");
  Curses& c = *curses_;
  c.in_fd = fileno(options.in);
  c.out_fd = fileno(options.out);
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder_ = KeyDecoder(utf8);
  c.have_modes = tcgetattr(c.out_fd, &c.found_modes) == 0;

  // Ours before ncurses starts, so that it leaves these signals to us.
  if (options.handle_signals) c.stop_signals = std::make_unique<StopSignals>();

  use_tioctl(TRUE);  // the size comes from the terminal, not from LINES and COLUMNS
  c.screen = newterm(options.terminal_type, options.out, options.in);
  if (c.screen == nullptr) {
    const char* type = options.terminal_type != nullptr ? options.terminal_type : std::getenv("TERM");
    std::fprintf(stderr, "stripewright: cannot work with the terminal type \"%s\"\n",
                 type != nullptr ? type : "");
    std::exit(1);
  }
  set_term(c.screen);
  raw();  // no key raises a signal or stops the output: Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z are keys
  noecho();
  nonl();                 // Enter reads as 13
  keypad(stdscr, FALSE);  // the key decoder reads the terminal's sequences itself
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  typeahead(-1);  // every frame goes out whole, even with keys waiting

  const char* no_colour = std::getenv("NO_COLOR");
  const bool colours_off = no_colour != nullptr && no_colour[0] != '\0';
  if (!colours_off && has_colors() && start_color() == OK && COLORS >= 8) {
    use_default_colors();
    // Bright colours of their own need a pair for each of 16 x 8 combinations.
    c.colours = COLORS >= 16 && COLOR_PAIRS > 16 * 8 ? 16 : 8;
  }

  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    auto glyph = static_cast<wchar_t>(Cp437ToAscii(byte));
    if (utf8) {
      const auto unicode = static_cast<wchar_t>(Cp437ToUnicode(byte));
      if (wcwidth(unicode) == 1) glyph = unicode;
    }
    c.glyphs[static_cast<std::size_t>(code)] = glyph;
  }

  c.tone_possible = ioctl(c.out_fd, KIOCSOUND, 0) == 0;

  if (options.handle_signals && c.have_modes) {
    const std::string escapes = CapabilityText("sgr0") + CapabilityText("cnorm") + CapabilityText("rmcup");
    c.crash_restore = std::make_unique<CrashRestore>(c.out_fd, c.found_modes, escapes);
  }

  too_small_ = LINES < kScreenRows || COLS < kScreenColumns;
  werase(stdscr);
  if (too_small_) {
    DrawSizeNotice();
  } else {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

TerminalBackend::~TerminalBackend() { Close(); }

void TerminalBackend::Close() {
  if (closed_) return;
  StopTone();
  closed_ = true;
  Curses& c = *curses_;
  if (c.crash_restore) c.crash_restore->Disarm();
  set_term(c.screen);
  endwin();  // shows the cursor, leaves the alternate screen, puts the modes back
  delscreen(c.screen);
  c.screen = nullptr;
  if (c.have_modes) tcsetattr(c.out_fd, TCSADRAIN, &c.found_modes);
  if (c.stop_signals) c.stop_signals->Restore();
  keys_.clear();
}

void TerminalBackend::HonourStopRequest() {
  int signal_number = StopSignals::Pending();
  if (signal_number == 0 && hung_up_) signal_number = SIGHUP;
  if (signal_number == 0) return;
  Close();
  StopSignals::EndBy(signal_number);
}

bool TerminalBackend::Pump(int timeout_ms) {
  wtimeout(stdscr, timeout_ms);
  const int ch = wgetch(stdscr);
  if (ch == ERR) {
    // Nothing came; see whether the terminal has gone away.
    pollfd in{curses_->in_fd, POLLIN, 0};
    if (poll(&in, 1, 0) == 1 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hung_up_ = true;
    // A signal can end the wait early; only the full escape delay ends a sequence.
    if (decoder_.Pending() && MonotonicMs() - last_byte_ms_ >= kEscapeDelayMs) {
      decoded_.clear();
      decoder_.Timeout(decoded_);
      if (!too_small_) keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
    }
    return false;
  }
  if (ch == KEY_RESIZE) {
    OnResize();
    return true;
  }
  if (ch < 0 || ch > 255) return true;
  last_byte_ms_ = MonotonicMs();
  decoded_.clear();
  decoder_.Feed(static_cast<std::uint8_t>(ch), decoded_);
  if (!too_small_) keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
  return true;
}

int TerminalBackend::ReadKey() {
  for (;;) {
    HonourStopRequest();
    if (closed_) return 27;
    // Keys typed before the terminal became too small wait until the screen
    // can be seen again.
    if (!keys_.empty() && !too_small_) {
      const int key = keys_.front();
      keys_.pop_front();
      return key;
    }
    Pump(decoder_.Pending() ? kEscapeDelayMs : kWakeMs);
  }
}

bool TerminalBackend::KeyWaiting() {
  HonourStopRequest();
  if (closed_) return false;
  // Take everything already sent; finish a sequence it leaves open.
  while (Pump(decoder_.Pending() ? kEscapeDelayMs : 0)) {
  }
  return !keys_.empty() && !too_small_;
}

void TerminalBackend::OnResize() {
  too_small_ = LINES < kScreenRows || COLS < kScreenColumns;
  repaint_ = true;
  werase(stdscr);
  clearok(curscr, TRUE);
  if (too_small_) {
    DrawSizeNotice();
  } else if (have_frame_) {
    DrawCells(true);
  } else {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void TerminalBackend::DrawSizeNotice() {
  Curses& c = *curses_;
  werase(stdscr);
  const std::vector<std::string> lines = SizeNoticeLines(COLS, LINES);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = static_cast<int>(lines[i].size());
    mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - width) / 2), lines[i].c_str(),
               std::min(width, COLS));
  }
  c.SetCursorVisible(false);
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::Show(const ScreenModel& screen) {
  if (closed_) return;
  wanted_ = screen;
  have_frame_ = true;
  if (too_small_) return;  // the notice stays until the terminal is large enough
  DrawCells(repaint_);
}

void TerminalBackend::DrawCells(bool everything) {
  Curses& c = *curses_;
  const ScreenModel& screen = wanted_;
  if (screen.video_mode != c.looks_mode) {
    c.MakeLooks(screen.video_mode);
    everything = true;
  }
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::size_t at = static_cast<std::size_t>(2 * (row * kScreenColumns + column));
      const std::uint8_t ch = screen.cells[at];
      const std::uint8_t attr = screen.cells[at + 1];
      if (!everything && ch == shown_.cells[at] && attr == shown_.cells[at + 1]) continue;
      const wchar_t text[2] = {c.glyphs[ch], L'\0'};
      cchar_t cell;
      setcchar(&cell, text, c.look_attrs[attr], c.look_pairs[attr], nullptr);
      mvwadd_wch(stdscr, row, column, &cell);
    }
  }
  const bool visible = !screen.CursorHidden();
  c.SetCursorVisible(visible);
  leaveok(stdscr, visible ? FALSE : TRUE);  // a hidden cursor need not be moved
  wmove(stdscr, std::clamp(screen.cursor_row, 0, kScreenRows - 1),
        std::clamp(screen.cursor_column, 0, kScreenColumns - 1));
  wnoutrefresh(stdscr);
  doupdate();
  shown_ = screen;
  repaint_ = false;
}

void TerminalBackend::Bell() {
  if (closed_) return;
  beep();
}

void TerminalBackend::StartTone(int hertz) {
  if (closed_) return;
  Curses& c = *curses_;
  if (c.tone_possible && hertz > 0) {
    c.tone_on = ioctl(c.out_fd, KIOCSOUND, kTimerHertz / hertz) == 0;
    if (c.tone_on) return;
  }
  beep();
}

void TerminalBackend::StopTone() {
  if (closed_) return;
  Curses& c = *curses_;
  if (!c.tone_on) return;
  ioctl(c.out_fd, KIOCSOUND, 0);
  c.tone_on = false;
}

void TerminalBackend::Pause(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  end.tv_sec += milliseconds / 1000;
  end.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (end.tv_nsec >= 1000000000L) {
    end.tv_nsec -= 1000000000L;
    ++end.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
    HonourStopRequest();
  }
}

std::int64_t TerminalBackend::NowMs() { return MonotonicMs(); }

bool TerminalBackend::HasColours() const { return curses_->colours > 0; }

int TerminalBackend::TerminalColours() const { return curses_->colours; }

}  // namespace sw
