#include "terminal/terminal_backend.h"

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
#include <string_view>

#include "terminal/cp437_glyphs.h"
#include "terminal/pc_colours.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_type.h"

namespace sw {
namespace {

constexpr int kEscapeDelayMs = 25;
// No screen of the program draws on row 25, so a terminal of 24 rows shows
// rows 1-24 of every screen and loses nothing.
constexpr int kFewestRows = kScreenRows - 1;
// Ctrl-C while the size notice shows asks to leave the program.
constexpr int kCtrlC = 3;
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

// Writes straight to the terminal, beside ncurses (whose own output goes
// out whole at every update).
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The program cannot start on this terminal: says why and ends with status 1.
[[noreturn]] void Refuse(const std::string& reason) {
  std::fprintf(stderr, "stripewright: %s\n", reason.c_str());
  std::exit(1);
}

// Breaks a paragraph into lines of at most `columns` at its blanks (a word
// longer than that stands alone and is cut where it is drawn).
void AddWrapped(const std::string& text, int columns, std::vector<std::string>& lines) {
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
}

// The notice shown instead of the screen while the terminal cannot show it,
// broken into lines that fit: the size needed, the size there is, and the
// two ways on.
std::vector<std::string> SizeNoticeLines(int rows_needed, int columns, int rows) {
  const std::string needed = std::to_string(kScreenColumns) + "x" + std::to_string(rows_needed);
  std::vector<std::string> lines;
  AddWrapped("STRIPEWRIGHT needs a terminal of " + needed + "; this one is " + std::to_string(columns) + "x" +
                 std::to_string(rows) + ";",
             columns, lines);
  AddWrapped("resize the window to at least " + needed + ", or press Ctrl-C to leave", columns, lines);
  return lines;
}

// True when a cell shows nothing: a blank glyph without a background of its own.
bool ShowsNothing(std::uint8_t ch, const TerminalLook& look) {
  return (ch == 0 || ch == ' ' || ch == 255) && !look.reverse && look.background <= 0;
}

// True when row 25 of the screen holds something to see: a cell that is not
// blank, or the cursor.
bool UsesLastRow(const ScreenModel& screen, int colours) {
  const int row = kScreenRows - 1;
  if (!screen.CursorHidden() && screen.cursor_row == row) return true;
  for (int column = 0; column < kScreenColumns; ++column) {
    const TerminalLook look = LookOfAttribute(screen.Attr(column, row), screen.video_mode, colours);
    if (!ShowsNothing(screen.Char(column, row), look)) return true;
  }
  return false;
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
  int cursor_visible = -1;       // as last set; -1 before the first frame
  bool can_hide_cursor = false;  // the terminal has a way to hide it (vt100 has none)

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

  // Puts the cursor where the next update leaves it. A cursor that is to be
  // hidden but cannot be is parked at the bottom-right cell of the area in
  // use, out of the way of what is shown, and not left where a write ended.
  void PlaceCursor(bool visible, int row, int column, int bottom, int right) {
    SetCursorVisible(visible);
    if (visible) {
      leaveok(stdscr, FALSE);
      wmove(stdscr, row, column);
    } else if (can_hide_cursor) {
      leaveok(stdscr, TRUE);  // a hidden cursor need not be moved
    } else {
      leaveok(stdscr, FALSE);
      wmove(stdscr, bottom, right);
    }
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

  // A terminal that cannot draw the screen is refused before anything is
  // sent to it: curses would start, draw nothing and still take keys.
  const char* type = options.terminal_type != nullptr ? options.terminal_type : std::getenv("TERM");
  const std::string unusable = WhyTerminalCannotDraw(type, c.out_fd);
  if (!unusable.empty()) Refuse(unusable);

  // Ours before ncurses starts, so that it leaves these signals to us.
  if (options.handle_signals) c.stop_signals = std::make_unique<StopSignals>();

  use_tioctl(TRUE);  // the size comes from the terminal, not from LINES and COLUMNS
  c.screen = newterm(type, options.out, options.in);
  if (c.screen == nullptr) Refuse("ncurses cannot start on this terminal");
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
  c.can_hide_cursor = !CapabilityText("civis").empty();

  // The keypad in application mode, so that its Enter is told apart from
  // Ctrl-J and its keys come as sequences the key decoder knows.
  WriteAll(c.out_fd, CapabilityText("smkx"));

  if (options.handle_signals && c.have_modes) {
    const std::string escapes =
        CapabilityText("sgr0") + CapabilityText("cnorm") + CapabilityText("rmkx") + CapabilityText("rmcup");
    c.crash_restore = std::make_unique<CrashRestore>(c.out_fd, c.found_modes, escapes);
  }

  werase(stdscr);
  Present(true);
}

TerminalBackend::~TerminalBackend() { Close(); }

void TerminalBackend::Close() {
  if (closed_) return;
  StopTone();
  closed_ = true;
  Curses& c = *curses_;
  if (c.crash_restore) c.crash_restore->Disarm();
  set_term(c.screen);
  WriteAll(c.out_fd, CapabilityText("rmkx"));  // every frame is out already: this goes first
  endwin();  // shows the cursor, leaves the alternate screen, puts the modes back
  delscreen(c.screen);
  c.screen = nullptr;
  if (c.have_modes) tcsetattr(c.out_fd, TCSADRAIN, &c.found_modes);
  if (c.stop_signals) c.stop_signals->Restore();
  keys_.clear();
}

void TerminalBackend::HonourLeaveRequest() {
  if (!leave_requested_) return;
  Close();
  std::exit(0);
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
      TakeDecoded();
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
  TakeDecoded();
  return true;
}

void TerminalBackend::TakeDecoded() {
  if (!notice_shown_) {
    keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
    return;
  }
  // Keys typed at the notice are dropped; Ctrl-C there asks to leave.
  if (std::find(decoded_.begin(), decoded_.end(), kCtrlC) != decoded_.end()) leave_requested_ = true;
}

int TerminalBackend::ReadKey() {
  for (;;) {
    HonourStopRequest();
    if (closed_) return 27;
    // Keys typed before the terminal became too small wait until the screen
    // can be seen again.
    if (!keys_.empty() && !notice_shown_) {
      const int key = keys_.front();
      keys_.pop_front();
      return key;
    }
    // A read that waits is a key read, where a request to leave counts.
    HonourLeaveRequest();
    Pump(decoder_.Pending() ? kEscapeDelayMs : kWakeMs);
  }
}

bool TerminalBackend::KeyWaiting() {
  HonourStopRequest();
  if (closed_) return false;
  // Take everything already sent; finish a sequence it leaves open.
  while (Pump(decoder_.Pending() ? kEscapeDelayMs : 0)) {
  }
  return !keys_.empty() && !notice_shown_;
}

void TerminalBackend::TakeInput() {
  if (closed_) return;
  // Only what is there: a sequence left open is finished by a later look.
  while (Pump(0)) {
  }
}

void TerminalBackend::OnResize() {
  repaint_ = true;
  werase(stdscr);
  clearok(curscr, TRUE);
  Present(true);
}

bool TerminalBackend::ScreenFits() const {
  if (COLS < kScreenColumns || LINES < kFewestRows) return false;
  return LINES >= kScreenRows || !have_frame_ || !UsesLastRow(wanted_, curses_->colours);
}

void TerminalBackend::Present(bool resized) {
  if (!ScreenFits()) {
    // The notice stays until the screen fits; it is drawn again only when
    // the size it names has changed.
    if (!notice_shown_ || resized) DrawSizeNotice();
    notice_shown_ = true;
    return;
  }
  if (notice_shown_) {
    werase(stdscr);
    notice_shown_ = false;
  }
  if (have_frame_) {
    DrawCells(repaint_);
  } else {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void TerminalBackend::DrawSizeNotice() {
  Curses& c = *curses_;
  werase(stdscr);
  // A 24-row terminal falls short only of a screen that uses row 25.
  const int rows_needed = COLS >= kScreenColumns && LINES >= kFewestRows ? kScreenRows : kFewestRows;
  const std::vector<std::string> lines = SizeNoticeLines(rows_needed, COLS, LINES);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = static_cast<int>(lines[i].size());
    mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - width) / 2), lines[i].c_str(),
               std::min(width, COLS));
  }
  c.PlaceCursor(false, 0, 0, LINES - 1, COLS - 1);
  wnoutrefresh(stdscr);
  doupdate();
  repaint_ = true;
}

void TerminalBackend::Show(const ScreenModel& screen) {
  if (closed_) return;
  wanted_ = screen;
  have_frame_ = true;
  Present(false);
}

void TerminalBackend::DrawCells(bool everything) {
  Curses& c = *curses_;
  const ScreenModel& screen = wanted_;
  if (screen.video_mode != c.looks_mode) {
    c.MakeLooks(screen.video_mode);
    everything = true;
  }
  // Rows 1-24 on a terminal of 24 rows: row 25 is blank (see ScreenFits).
  const int rows = std::min(LINES, kScreenRows);
  for (int row = 0; row < rows; ++row) {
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
  c.PlaceCursor(!screen.CursorHidden(), std::clamp(screen.cursor_row, 0, rows - 1),
                std::clamp(screen.cursor_column, 0, kScreenColumns - 1), rows - 1, kScreenColumns - 1);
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
