// The console model: writing, wrapping, scrolling inside the window, control
// characters, clearing, the attribute rules and key reading.

#include "terminal/console.h"

#include <gtest/gtest.h>

#include "screen_diff.h"
#include "scripted_console.h"

namespace sw {
namespace {

using test::AttrAt;
using test::TextAt;

class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedConsole backend;
  Console console{backend};
};

TEST_F(ConsoleTest, StartsInColourTextModeWithYellowOnBlackOrMonochromeWithWhite) {
  EXPECT_EQ(console.CurrentVideoMode(), 3);
  EXPECT_EQ(console.TextAttr(), 14);
  ScriptedConsole mono(false);
  Console mono_console(mono);
  EXPECT_EQ(mono_console.CurrentVideoMode(), 7);
  EXPECT_EQ(mono_console.TextAttr(), 15);
}

TEST_F(ConsoleTest, WritesInTextAttrAndWrapsAtTheWindowEdge) {
  console.SetWindow(10, 5, 14, 6);  // 5 columns, 2 rows
  console.SetTextAttr(0x1F);
  console.WriteText("ABCDEFG");
  EXPECT_EQ(TextAt(console.Model(), 10, 5, 5), "ABCDE");
  EXPECT_EQ(TextAt(console.Model(), 10, 6, 2), "FG");
  EXPECT_EQ(AttrAt(console.Model(), 11, 6), 0x1F);
  EXPECT_EQ(console.CursorColumn(), 3);
  EXPECT_EQ(console.CursorRow(), 2);
}

TEST_F(ConsoleTest, ScrollsOnlyInsideTheWindowFillingInTextAttr) {
  console.WriteText(std::string(80, 'x'));  // row 1 outside the window
  console.SetWindow(1, 2, 10, 3);
  console.SetTextAttr(0x47);
  console.WriteText("one\r\ntwo\r\nthree");
  EXPECT_EQ(TextAt(console.Model(), 1, 1, 3), "xxx");
  EXPECT_EQ(TextAt(console.Model(), 1, 2, 5), "two  ");
  EXPECT_EQ(TextAt(console.Model(), 1, 3, 5), "three");
  EXPECT_EQ(AttrAt(console.Model(), 10, 3), 0x47);
  EXPECT_EQ(TextAt(console.Model(), 11, 3, 2), "  ");  // beside the window: untouched
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheWindowScrollsIt) {
  console.SetWindow(1, 1, 3, 2);
  console.WriteText("abcdef");
  EXPECT_EQ(TextAt(console.Model(), 1, 1, 3), "def");
  EXPECT_EQ(TextAt(console.Model(), 1, 2, 3), "   ");
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST_F(ConsoleTest, ControlCharacters) {
  console.MoveCursor(5, 3);
  console.WriteText("AB\bC");  // backspace steps left without erasing
  EXPECT_EQ(TextAt(console.Model(), 5, 3, 2), "AC");
  console.WriteText("\r");
  EXPECT_EQ(console.CursorColumn(), 1);
  console.WriteText("\x08\x08");  // never past the left edge
  EXPECT_EQ(console.CursorColumn(), 1);
  console.WriteText("\n");
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 1);
  console.WriteText("\x07");
  EXPECT_EQ(backend.bells, 1);
  EXPECT_EQ(TextAt(console.Model(), 1, 4, 1), " ");  // the bell is heard, not shown
}

TEST_F(ConsoleTest, MoveCursorOutsideTheWindowAndBadWindowsAreIgnored) {
  console.SetWindow(20, 10, 30, 12);
  console.MoveCursor(3, 2);
  console.MoveCursor(12, 1);
  console.MoveCursor(1, 4);
  console.MoveCursor(0, 1);
  EXPECT_EQ(console.CursorColumn(), 3);
  EXPECT_EQ(console.CursorRow(), 2);
  const ConsoleWindow before = console.CurrentWindow();
  console.SetWindow(5, 1, 4, 2);
  console.SetWindow(1, 1, 81, 25);
  console.SetWindow(1, 0, 80, 25);
  EXPECT_EQ(console.CurrentWindow(), before);
  EXPECT_EQ((ConsoleWindow{19, 9, 29, 11}), before);
}

TEST_F(ConsoleTest, ClearScreenAndClearToLineEndUseTextAttrInsideTheWindow) {
  console.WriteText(std::string(2000 - 1, '#'));
  console.SetWindow(10, 10, 20, 11);
  console.SetTextAttr(0x4F);
  console.ClearScreen();
  EXPECT_EQ(TextAt(console.Model(), 9, 10, 13), "#           #");
  EXPECT_EQ(AttrAt(console.Model(), 20, 11), 0x4F);
  EXPECT_EQ(console.CursorColumn(), 1);
  console.SetWindow(1, 1, 80, 25);
  console.SetTextAttr(0x07);
  console.MoveCursor(75, 1);
  console.ClearToLineEnd();
  EXPECT_EQ(TextAt(console.Model(), 73, 1, 8), "##      ");
  EXPECT_EQ(console.CursorColumn(), 75);
}

TEST_F(ConsoleTest, AttributeRules) {
  struct Case {
    std::uint8_t before;
    int foreground;  // -1: leave
    int background;  // -1: leave
    std::uint8_t after;
  };
  const Case cases[] = {
      {0x17, 15, -1, 0x1F},   // keeps the background
      {0x9F, 14, -1, 0x1E},   // a value up to 15 clears blink
      {0x10, 140, -1, 0x9C},  // above 15: low four bits with blink
      {0x87, -1, 4, 0xC7},    // keeps foreground and blink
      {0x07, -1, 15, 0x77},   // only the low three bits count
      {0x4F, -1, 0, 0x0F},
  };
  for (const Case& c : cases) {
    console.SetTextAttr(c.before);
    if (c.foreground >= 0) console.SetForeground(c.foreground);
    if (c.background >= 0) console.SetBackground(c.background);
    EXPECT_EQ(console.TextAttr(), c.after) << int(c.before) << " " << c.foreground << " " << c.background;
  }
  console.SetTextAttr(0x0F);
  console.SetLowIntensity();
  EXPECT_EQ(console.TextAttr(), 0x07);
  console.SetHighIntensity();
  EXPECT_EQ(console.TextAttr(), 0x0F);
}

TEST_F(ConsoleTest, ExtendedKeyReadsAsZeroThenItsScanCode) {
  backend.Type({'a', ExtendedKey(ScanCode::kUp), kKeyEnter});
  EXPECT_EQ(console.ReadKeyCode(), 'a');
  EXPECT_EQ(console.ReadKeyCode(), 0);
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.ReadKeyCode(), 72);
  EXPECT_EQ(console.ReadKeyCode(), 13);
  EXPECT_FALSE(console.KeyWaiting());
}

TEST_F(ConsoleTest, TakeTypedEscapeLeavesOtherKeysInOrder) {
  backend.Type({'x', ExtendedKey(ScanCode::kF1), kKeyEsc, 'y'});
  EXPECT_TRUE(console.TakeTypedEscape());
  EXPECT_FALSE(console.TakeTypedEscape());
  EXPECT_EQ(console.ReadKeyCode(), 'x');
  EXPECT_EQ(console.ReadKeyCode(), 0);
  EXPECT_EQ(console.ReadKeyCode(), 59);
  EXPECT_EQ(console.ReadKeyCode(), 'y');
}

TEST_F(ConsoleTest, DisplayIsUpdatedWhenTheProgramWaitsNotOnEveryWrite) {
  for (int i = 0; i < 100; ++i) console.WriteText("x");
  EXPECT_EQ(backend.frames_shown, 0);
  backend.Type({'k'});
  console.ReadKeyCode();
  EXPECT_EQ(backend.frames_shown, 1);
  console.Pause(10);  // nothing new to show
  EXPECT_EQ(backend.frames_shown, 1);
  console.WriteText("y");
  console.RefreshIfDue();  // less than a frame since the last update
  EXPECT_EQ(backend.frames_shown, 1);
  backend.clock_ms += 40;
  console.RefreshIfDue();
  EXPECT_EQ(backend.frames_shown, 2);
}

// A backend on which the user has asked to leave; leaving is a throw here.
struct LeavingBackend : ScriptedConsole {
  struct Left {};
  void HonourLeaveRequest() override { throw Left{}; }
};

// The request is honoured where the program reads or polls the keyboard,
// and never where the printer channel waits inside a write (pauses, typed
// keys queued, an Esc looked for) or where the screen is brought up to date.
TEST(ConsoleLeaveRequest, TakesEffectOnlyAtKeyReadsAndKeyPolls) {
  LeavingBackend backend;
  Console console(backend);
  backend.Type({'a', 27, ExtendedKey(72)});
  EXPECT_NO_THROW(console.Pause(100));
  EXPECT_NO_THROW(console.QueueTypedKeys());
  EXPECT_NO_THROW(console.TakeTypedEscape());
  console.WriteText("x");
  EXPECT_NO_THROW(console.Refresh());
  EXPECT_NO_THROW(console.RefreshIfDue());
  EXPECT_NO_THROW(console.HonourStopRequest());
  EXPECT_THROW(console.KeyWaiting(), LeavingBackend::Left) << "even with keys queued";
  EXPECT_THROW(console.ReadKeyCode(), LeavingBackend::Left);
}

TEST_F(ConsoleTest, SetTextModeResetsWindowAndTextAttr) {
  console.SetWindow(5, 5, 10, 10);
  console.SetTextAttr(0x4E);
  console.SetTextMode(7);
  EXPECT_EQ(console.CurrentVideoMode(), 7);
  EXPECT_EQ(console.CurrentWindow(), ConsoleWindow{});
  EXPECT_EQ(console.TextAttr(), 0x07);
}

}  // namespace
}  // namespace sw
