// The terminal backend for real, inside this process, on a pseudo-terminal
// whose output libvterm reads back: glyphs and colours at their cells, the
// cursor, keys as terminals send them, the size notice and giving the
// terminal back.

#include "terminal/terminal_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pty_session.h"

namespace sw {
namespace {

using test::PtyTerminal;
using test::TerminalCell;
using test::Utf8;
using namespace std::chrono_literals;

// Keeps the key table below short: it takes the scan code of a key that has no character, as 72
// for Up.
constexpr int Ext(int scan) { return ExtendedKey(scan); }

// Each cell is two bytes, the character and then its attribute, hence the step of two. 0x07 is
// light grey on black, so the screen is blank but not without colour.
ScreenModel BlankScreen() {
  ScreenModel screen;
  for (int i = 0; i < kScreenBytes; i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  return screen;
}

// Columns and rows count from 0 and are not checked. Column 79 of row 24 gives 2 * (24 * 80 + 79)
// = 3998 for the character and 3999 for the attribute. The version is raised so that the backend
// sees a changed screen; a test that alters another field of a screen already shown raises it by
// hand.
void Put(ScreenModel& screen, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  screen.cells[2 * (row * kScreenColumns + column)] = ch;
  screen.cells[2 * (row * kScreenColumns + column) + 1] = attr;
  ++screen.version;
}

// There is no stop at the right edge: text running past column 79 would go on at the start of the
// next row.
void PutText(ScreenModel& screen, int column, int row, std::string_view text, std::uint8_t attr) {
  for (const char c : text) Put(screen, column++, row, static_cast<std::uint8_t>(c), attr);
}

class TerminalBackendTest : public ::testing::Test {
 protected:
  // The backend is created by Start, so a test that wants another locale or NO_COLOR sets it
  // between this and Start. LINES and COLUMNS are removed because they could speak for a size
  // other than the pseudo-terminal's.
  void SetUp() override {
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    unsetenv("LINES");
    unsetenv("COLUMNS");
  }

  // The order matters: the backend gives the terminal back through the two streams, and the
  // streams refer to the pseudo-terminal, so each goes before what it uses. A test that failed
  // before Start has null streams.
  void TearDown() override {
    backend_.reset();
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    pty_.reset();
    unsetenv("NO_COLOR");
  }

  void Start(int rows = 25, int columns = 80, const char* type = "xterm-256color") {
    pty_ = std::make_unique<PtyTerminal>(rows, columns);
    // Taken before the backend exists, as its constructor may already change the modes that Close
    // must bring back.
    modes_before_ = pty_->Modes();
    // Each stream gets a descriptor of its own, so fclose in TearDown does not close the one the
    // pseudo-terminal holds.
    in_ = fdopen(dup(pty_->SlaveFd()), "r");
    out_ = fdopen(dup(pty_->SlaveFd()), "w");
    TerminalBackend::Options options;
    options.in = in_;
    options.out = out_;
    options.terminal_type = type;
    options.handle_signals = false;
    backend_ = std::make_unique<TerminalBackend>(options);
  }

  // Shows the screen and waits until the terminal has taken all of it.
  void ShowAndSettle(const ScreenModel& screen) {
    backend_->Show(screen);
    pty_->WaitQuiet(30ms);
  }

  // The next key, or -1 when none comes within a second (so a key lost to
  // the terminal's own line handling fails the test instead of hanging it).
  int NextKey() {
    // A hundred looks, 10 ms apart, make the second. ReadKey is called only once a key is known to
    // be there, since it could otherwise wait for good.
    for (int i = 0; i < 100; ++i) {
      if (backend_->KeyWaiting()) return backend_->ReadKey();
      usleep(10000);
    }
    return -1;
  }

  // Whether a key comes within a second, leaving it unread.
  bool NextKeyWaiting() {
    for (int i = 0; i < 100; ++i) {
      if (backend_->KeyWaiting()) return true;
      usleep(10000);
    }
    return false;
  }

  // The terminal changed size: the kernel signals only a terminal's own
  // session, so the signal is raised here.
  void ResizeTo(int rows, int columns) {
    // The new size must be in place first: raise returns only after a handler has run, and whoever
    // asks for the size from then on has to find the new one.
    pty_->Resize(rows, columns);
    std::raise(SIGWINCH);
  }

  std::unique_ptr<PtyTerminal> pty_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::unique_ptr<TerminalBackend> backend_;
  // The modes as found, which the test of Close compares with those left behind.
  termios modes_before_{};
};

// The column counts from 0 as in the frame. Colours are the terminal's numbers, which swap red and
// blue against the PC's: blue is 1 in an attribute and 4 here, red is 4 there and 1 here.
struct CellCase {
  int column;
  std::uint8_t ch;
  std::uint8_t attr;
  char32_t glyph;
  int foreground;
  int background;
  bool blink;
};

TEST_F(TerminalBackendTest, CellsShowTheirGlyphsInTheirColours) {
  Start();
  ASSERT_TRUE(backend_->HasColours());
  // Take 0x9E: the top bit is blink, the next three bits are 1, blue, which the terminal calls 4,
  // and the low four are 14, bright yellow, which it calls 8 + 3 = 11.
  const CellCase cases[] = {
      {0, 201, 0x1F, U'╔', 15, 4, false},                                     // double frame, white on blue
      {1, 205, 0x1F, U'═', 15, 4, false}, {2, 177, 0x07, U'▒', 7, 0, false},  // shade, light grey on black
      {3, 127, 0x4F, U'⌂', 15, 1, false},                                     // white on red
      {4, 1, 0x9E, U'☺', 11, 4, true},                                        // blinking yellow on blue
      {5, 13, 0x20, U'♪', 0, 2, false},  // a control code's glyph, black on green
      {6, 'A', 0x0C, U'A', 9, 0, false},  {7, 130, 0x03, U'é', 6, 0, false},
  };
  ScreenModel screen = BlankScreen();
  for (const CellCase& c : cases) Put(screen, c.column, 3, c.ch, c.attr);
  Put(screen, 79, 24, 188, 0x1F);  // the bottom right corner is drawn too
  ShowAndSettle(screen);

  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.column);
    // The terminal counts from 1, so column 0 of row 3 in the frame is cell (1, 4).
    const TerminalCell cell = pty_->Cell(c.column + 1, 4);
    EXPECT_EQ(cell.text, Utf8(c.glyph));
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.background, c.background);
    EXPECT_EQ(cell.blink, c.blink);
    // With 256 colours a bright colour has a number of its own, 8 to 15, and bold would only
    // thicken the letter.
    EXPECT_FALSE(cell.bold);
  }
  EXPECT_EQ(pty_->Cell(80, 25).text, "╝");
  // Cell 9 is column 8, the first one after the cases, and so still blank.
  EXPECT_EQ(pty_->Cell(9, 4).background, 0) << "a blank cell is black, not the terminal's default";
}

TEST_F(TerminalBackendTest, WithoutUtf8CellsShowAsciiStandIns) {
  setenv("LC_ALL", "C", 1);
  Start();
  ScreenModel screen = BlankScreen();
  // In order: corner, double line, corner, double upright, line, upright, shade, full block,
  // house, face, e acute and NUL. The text expected below has one character for each, so columns
  // stay aligned; the accent is lost but the letter stays.
  const std::uint8_t frame[] = {201, 205, 187, 186, 196, 179, 177, 219, 127, 1, 130, 0};
  for (std::size_t i = 0; i < sizeof frame; ++i) Put(screen, static_cast<int>(i), 0, frame[i], 0x1F);
  ShowAndSettle(screen);
  EXPECT_EQ(pty_->Text(1, 1, 12), "+=+|-|##^oe ");
  setenv("LC_ALL", "C.UTF-8", 1);
}

TEST_F(TerminalBackendTest, EightColourTerminalShowsBrightAsBold) {
  Start(25, 80, "xterm");
  ScreenModel screen = BlankScreen();
  // 0x1E is bright yellow on blue. With eight colours 14 has no number of its own, so it becomes
  // yellow, 3, and bold carries the brightness.
  Put(screen, 0, 0, 'Y', 0x1E);
  ShowAndSettle(screen);
  const TerminalCell cell = pty_->Cell(1, 1);
  EXPECT_EQ(cell.foreground, 3);
  EXPECT_EQ(cell.background, 4);
  EXPECT_TRUE(cell.bold);
}

TEST_F(TerminalBackendTest, MonochromeShowsGreyBackgroundReversedAndBrightBold) {
  setenv("NO_COLOR", "1", 1);
  Start();
  EXPECT_FALSE(backend_->HasColours());
  ScreenModel screen = BlankScreen();
  screen.video_mode = kMonochromeMode;
  // The four attributes differ in one thing each: a grey background, a bright foreground, plain
  // grey, and plain grey with the blink bit.
  Put(screen, 0, 0, 'R', 0x70);
  Put(screen, 1, 0, 'B', 0x0F);
  Put(screen, 2, 0, 'N', 0x07);
  Put(screen, 3, 0, 'K', 0x87);
  ShowAndSettle(screen);

  const TerminalCell reverse = pty_->Cell(1, 1);
  EXPECT_TRUE(reverse.reverse);
  EXPECT_FALSE(reverse.bold);
  const TerminalCell bold = pty_->Cell(2, 1);
  EXPECT_TRUE(bold.bold);
  EXPECT_FALSE(bold.reverse);
  const TerminalCell plain = pty_->Cell(3, 1);
  EXPECT_FALSE(plain.bold || plain.reverse || plain.blink);
  EXPECT_TRUE(pty_->Cell(4, 1).blink);
  for (int column = 0; column < 4; ++column) {
    // -1 is the terminal's own default colour: in monochrome no colour may be sent at all, not
    // even black.
    EXPECT_EQ(pty_->Cell(column + 1, 1).foreground, -1) << "no colour in monochrome";
    EXPECT_EQ(pty_->Cell(column + 1, 1).background, -1);
  }
}

TEST_F(TerminalBackendTest, CursorFollowsTheScreenAndItsShape) {
  Start();
  ScreenModel screen = BlankScreen();
  screen.cursor_column = 48;
  screen.cursor_row = 17;
  ShowAndSettle(screen);
  pty_->Inspect([](const test::VtermScreen& s) {
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.CursorRow(), 18);
    EXPECT_EQ(s.CursorColumn(), 49);
  });

  // Bit 0x2000 of the shape hides a PC's cursor. No cell changes here, so the version is raised by
  // hand.
  screen.cursor_shape = 0x2000;
  ++screen.version;
  ShowAndSettle(screen);
  EXPECT_FALSE(pty_->Inspect([](const test::VtermScreen& s) { return s.CursorVisible(); }));
}

TEST_F(TerminalBackendTest, LaterFramesChangeOnlyWhatChanged) {
  Start();
  ScreenModel screen = BlankScreen();
  PutText(screen, 33, 17, "ENTER AN OPTION", 0x1F);
  Put(screen, 48, 17, '.', 0x1F);
  ShowAndSettle(screen);
  const std::size_t before = pty_->BytesReceived();

  Put(screen, 48, 17, '5', 0x1F);
  ShowAndSettle(screen);
  // The text fills columns 33 to 47 and the changed cell is column 48, so sixteen characters are
  // read from terminal column 34. The rest of the line must have survived the update.
  EXPECT_EQ(pty_->Text(34, 18, 16), "ENTER AN OPTION5");
  EXPECT_GT(pty_->BytesReceived(), before);

  // A frame with nothing new writes nothing.
  const std::size_t after = pty_->BytesReceived();
  // The screen is the same and so is its version. Not even a cursor movement may be sent, so the
  // count must match exactly.
  ShowAndSettle(screen);
  EXPECT_EQ(pty_->BytesReceived(), after);
}

// The bytes are what a terminal sends, and the keys are what the program must read from them, in
// this order.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
};

TEST_F(TerminalBackendTest, KeysArriveAsPcCodes) {
  Start();
  // The number after the semicolon is the modifier: 2 is Shift, 3 is Alt and 5 is Ctrl. Ctrl-C,
  // Ctrl-S, Ctrl-Q and Ctrl-Z arrive only if the terminal's signals and flow control are off, and
  // Enter stays apart from Ctrl-J only if it does not turn 13 into 10. Esc alone also begins the
  // sequences, so it counts as a key only when nothing follows.
  const KeyCase cases[] = {
      {"Up", "\x1b[A", {Ext(72)}},
      {"Down in application mode", "\x1bOB", {Ext(80)}},
      {"Left Right", "\x1b[D\x1b[C", {Ext(75), Ext(77)}},
      {"F1", "\x1bOP", {Ext(59)}},
      {"F5", "\x1b[15~", {Ext(63)}},
      {"F12", "\x1b[24~", {Ext(134)}},
      {"Shift-F1", "\x1b[1;2P", {Ext(84)}},
      {"Ctrl-F10", "\x1b[21;5~", {Ext(103)}},
      {"Alt-F2", "\x1b[1;3Q", {Ext(105)}},
      {"Ctrl-Left", "\x1b[1;5D", {Ext(115)}},
      {"Esc alone", "\x1b", {27}},
      {"Backspace as 127", "\x7f", {8}},
      {"Backspace as 8", "\b", {8}},
      {"Ctrl-Backspace told apart", "\x1b[127;5u", {127}},
      {"Ctrl-C", "\x03", {3}},
      {"Ctrl-S Ctrl-Q Ctrl-Z", "\x13\x11\x1a", {19, 17, 26}},
      {"Enter", "\r", {13}},
      {"Ctrl-J", "\n", {10}},
      {"Tab", "\t", {9}},
      {"e acute in UTF-8", "\xc3\xa9", {130}},
      {"unknown sequence dropped", "\x1b[99~x", {'x'}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    pty_->Send(c.bytes);
    for (const int key : c.keys) EXPECT_EQ(NextKey(), key);
    // Nothing may be left over, such as the tail of a sequence, or it would be read as a key of
    // the next case.
    EXPECT_FALSE(backend_->KeyWaiting());
  }
}

// The size notice on a terminal wide enough for each of its two lines:
// both centred, the pair in the middle row.
bool ShowsNoticeNeeding(const test::VtermScreen& s, int rows_needed) {
  const std::string needed = "80x" + std::to_string(rows_needed);
  const std::string lines[] = {"STRIPEWRIGHT needs a terminal of " + needed + "; this one is " +
                                   std::to_string(s.Columns()) + "x" + std::to_string(s.Rows()) + ";",
                               "resize the window to at least " + needed + ", or press Ctrl-C to leave"};
  // Rows count from 1. With 20 rows the first line is in row (20 - 2) / 2 + 1 = 10 and the second
  // in row 11.
  const int top = (s.Rows() - 2) / 2 + 1;
  for (int i = 0; i < 2; ++i) {
    const int length = static_cast<int>(lines[i].size());
    // On 70 columns the first line, 58 characters long, starts at column (70 - 58) / 2 + 1 = 7.
    // When the space left over is odd, the extra column falls to the right.
    if (s.Text((s.Columns() - length) / 2 + 1, top + i, length) != lines[i]) return false;
  }
  return true;
}

// 24 rows are enough for a frame whose last row is blank, so that is the number named for the
// screens here.
bool ShowsSizeNotice(const test::VtermScreen& s) { return ShowsNoticeNeeding(s, 24); }

TEST_F(TerminalBackendTest, SmallTerminalShowsTheNoticeDropsKeysAndRedrawsWhenLargeEnough) {
  Start(20, 70);
  ASSERT_TRUE(pty_->WaitFor(ShowsSizeNotice)) << pty_->Dump();

  ScreenModel screen = BlankScreen();
  PutText(screen, 0, 0, "HELLO", 0x1F);
  // The frame is accepted though it cannot be seen. The backend must remember it, for it appears
  // below without another Show.
  ShowAndSettle(screen);
  EXPECT_TRUE(pty_->Inspect(ShowsSizeNotice)) << "the notice stays";
  EXPECT_NE(pty_->Text(1, 1, 5), "HELLO");
  pty_->Send("a");
  EXPECT_FALSE(backend_->KeyWaiting()) << "keys typed meanwhile are dropped";
  EXPECT_FALSE(backend_->LeaveRequested());
  // A user in front of the notice cannot reach the program's own way out, so Ctrl-C is reported by
  // LeaveRequested instead of as a key.
  pty_->Send("\x03");
  EXPECT_FALSE(backend_->KeyWaiting()) << "Ctrl-C is no key for the program here";
  EXPECT_TRUE(backend_->LeaveRequested()) << "but asks to leave";

  ResizeTo(25, 80);
  // Called for its effect and not its answer: the backend acts on the new size when it is next
  // asked for a key.
  backend_->KeyWaiting();
  ASSERT_TRUE(pty_->WaitForText(1, 1, "HELLO")) << pty_->Dump();
  EXPECT_FALSE(pty_->Inspect([](const test::VtermScreen& s) { return s.Contains("needs a terminal"); }));
  pty_->Send("b");
  // The first key read is b; the a typed during the notice must not come back once the screen
  // shows.
  EXPECT_EQ(NextKey(), 'b');

  // Width does not make up for height: 100 columns are plenty, but 23 rows are one too few.
  ResizeTo(23, 100);
  backend_->KeyWaiting();
  EXPECT_TRUE(pty_->WaitFor(ShowsSizeNotice)) << pty_->Dump();
}

TEST_F(TerminalBackendTest, CtrlCWhileTheScreenShowsIsAKey) {
  Start();
  ShowAndSettle(BlankScreen());
  pty_->Send("\x03");
  EXPECT_EQ(NextKey(), 3);
  // The other half of the rule for Ctrl-C: while the screen is visible the program gets the key
  // and decides for itself.
  EXPECT_FALSE(backend_->LeaveRequested());
}

struct LastRowCase {
  const char* name;
  std::uint8_t ch;
  std::uint8_t attr;
  bool cursor_there;  // the cursor on row 25, in the shape below
  bool cursor_hidden;
  bool fits;
};

// 24 rows show rows 1-24 as long as row 25 of the frame shows nothing.
TEST_F(TerminalBackendTest, TwentyFourRowsShowTheScreenWhileRowTwentyFiveIsBlank) {
  // A blank shows only its background, so brightness and blinking on a space do not matter, while
  // a blue background does. A cursor counts as something shown unless its shape hides it.
  const LastRowCase cases[] = {
      {"spaces", ' ', 0x07, false, false, true},
      {"bright and blinking spaces", ' ', 0x8F, false, false, true},
      {"NUL and 255 show as blanks", 0, 0x07, false, false, true},
      {"hidden cursor", ' ', 0x07, true, true, true},
      {"a letter", 'x', 0x07, false, false, false},
      {"spaces on blue", ' ', 0x17, false, false, false},
      {"visible cursor", ' ', 0x07, true, false, false},
  };
  // One backend runs through all the cases, so it also has to change from the screen to the notice
  // and back without a resize.
  Start(24, 80);
  for (const LastRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen = BlankScreen();
    PutText(screen, 0, 0, "TOP", 0x1F);
    PutText(screen, 77, 23, "END", 0x1F);
    Put(screen, 40, 24, c.ch, c.attr);
    // The NUL case also puts a 255 beside it, the other character that looks like a space.
    if (c.ch == 0) Put(screen, 41, 24, 255, 0x07);
    screen.cursor_row = c.cursor_there ? 24 : 10;
    screen.cursor_shape = c.cursor_hidden ? 0x2000 : 0x0607;
    ShowAndSettle(screen);
    if (c.fits) {
      EXPECT_TRUE(pty_->WaitForText(78, 24, "END")) << pty_->Dump();
      EXPECT_EQ(pty_->Text(1, 1, 3), "TOP");
      // Cell (80, 24) is the D of "END" in the terminal's bottom right corner, which must be drawn
      // without scrolling the screen up.
      EXPECT_EQ(pty_->Cell(80, 24).background, 4);
    } else {
      EXPECT_TRUE(pty_->WaitFor([](const test::VtermScreen& s) { return ShowsNoticeNeeding(s, 25); }))
          << pty_->Dump();
      // The notice replaces the frame altogether: no part of the screen stays visible behind it.
      EXPECT_FALSE(pty_->Inspect([](const test::VtermScreen& s) { return s.Contains("TOP"); }));
    }
  }
}

// Keys the program asked for: the keypad is in application mode while the
// backend holds the terminal, and back in normal mode once it is closed.
TEST_F(TerminalBackendTest, KeypadSendsItsOwnKeysWhileTheTerminalIsHeld) {
  Start();
  ShowAndSettle(BlankScreen());
  // In application mode the keypad sends sequences of its own. The backend must turn them back
  // into plain Enter and 0, so the program sees no difference from the main keys.
  EXPECT_EQ(pty_->PressKeypad("\r"), "\x1bOM");
  EXPECT_EQ(NextKey(), 13);
  EXPECT_EQ(pty_->PressKeypad("0"), "\x1bOp");
  EXPECT_EQ(NextKey(), '0');

  backend_->Close();
  pty_->WaitQuiet(30ms);
  // After Close the keypad sends plain characters again, and Enter arrives as a line feed because
  // the terminal's usual input handling is back as well.
  EXPECT_EQ(pty_->PressKeypad("\r0"), "\n0");
}

TEST_F(TerminalBackendTest, CursorThatCannotBeHiddenIsParkedBelowRightOfTheScreen) {
  // A vt100 has no command to hide its cursor, and the larger terminal shows that the place chosen
  // depends on the frame and not on the window.
  Start(30, 100, "vt100");
  ScreenModel screen = BlankScreen();
  PutText(screen, 0, 5, "MENU", 0x07);
  screen.cursor_column = 4;
  screen.cursor_row = 5;
  screen.cursor_shape = 0x2000;
  ShowAndSettle(screen);
  pty_->Inspect([](const test::VtermScreen& s) {
    // Column 80 of row 25 is the last cell of the frame, well inside this terminal of 100 by 30.
    EXPECT_EQ(s.CursorColumn(), 80);
    EXPECT_EQ(s.CursorRow(), 25);
  });

  screen.cursor_shape = 0x0607;
  ++screen.version;
  ShowAndSettle(screen);
  pty_->Inspect([](const test::VtermScreen& s) {
    EXPECT_EQ(s.CursorColumn(), 5);
    EXPECT_EQ(s.CursorRow(), 6);
  });
}

TEST_F(TerminalBackendTest, KeysTypedBeforeTheTerminalShrankWaitUntilItIsLargeEnough) {
  Start(25, 80);
  ShowAndSettle(BlankScreen());
  pty_->Send("x");
  // Makes sure the key has arrived before the terminal shrinks. A key typed later, during the
  // notice, would be dropped instead of kept.
  ASSERT_EQ(NextKeyWaiting(), true);  // typed, and not yet read
  ResizeTo(10, 40);
  EXPECT_FALSE(backend_->KeyWaiting()) << "nothing is acted on while the screen cannot be seen";
  ASSERT_TRUE(pty_->WaitFor([](const test::VtermScreen& s) { return s.Contains("needs a terminal"); }))
      << pty_->Dump();
  ResizeTo(25, 80);
  EXPECT_EQ(NextKey(), 'x');
}

TEST_F(TerminalBackendTest, BellAndToneRingTheTerminal) {
  Start();
  backend_->Bell();
  backend_->StartTone(800);
  backend_->StopTone();
  pty_->WaitQuiet(30ms);
  // Bell and StartTone ring once each, and StopTone adds nothing. A terminal has only its bell, so
  // the pitch of 800 makes no difference to the count.
  EXPECT_EQ(pty_->Inspect([](const test::VtermScreen& s) { return s.Bells(); }), 2);
}

TEST_F(TerminalBackendTest, CloseGivesTheTerminalBackAsFound) {
  Start();
  ShowAndSettle(BlankScreen());
  // The alternate screen keeps what the user had on the terminal, so leaving it in Close brings
  // that back.
  EXPECT_TRUE(pty_->Inspect([](const test::VtermScreen& s) { return s.AltScreen(); }));
  EXPECT_NE(test::DescribeModeDifference(modes_before_, pty_->Modes()), "") << "raw while running";

  backend_->Close();
  // A second Close must do nothing, since the destructor in TearDown comes after an explicit Close
  // as well.
  backend_->Close();
  pty_->WaitQuiet(30ms);
  EXPECT_EQ(test::DescribeModeDifference(modes_before_, pty_->Modes()), "");
  pty_->Inspect([](const test::VtermScreen& s) {
    EXPECT_FALSE(s.AltScreen());
    EXPECT_TRUE(s.CursorVisible());
  });
  backend_->Show(BlankScreen());  // does nothing once closed
  EXPECT_FALSE(backend_->KeyWaiting());
}

}  // namespace
}  // namespace sw
