// Pop-up windows: the box, its window, and putting everything back.

#include "ui/popup.h"

#include <gtest/gtest.h>

#include "program_fixture.h"
#include "screen_diff.h"

namespace sw {
namespace {

using test::AllAttr;
using test::TextAt;

// What closing a popup must put back. The ScreenModel is held by value, so whatever is drawn after
// the snapshot cannot change it.
struct ConsoleState {
  ScreenModel screen;
  ConsoleWindow window;
  int column, row;
  std::uint8_t attr;
};

// The initialisers fill ConsoleState by position and must follow its member order; column and row
// are both int, so swapping them would still compile.
ConsoleState Snapshot(const Console& c) {
  return {c.Model(), c.CurrentWindow(), c.CursorColumn(), c.CursorRow(), c.TextAttr()};
}

// EXPECT rather than ASSERT, so one run reports each part that was not put back, not just the
// first.
void ExpectRestored(const ConsoleState& before, const Console& c) {
  EXPECT_TRUE(test::SameCells(before.screen, c.Model()));
  EXPECT_EQ(before.window, c.CurrentWindow());
  EXPECT_EQ(before.column, c.CursorColumn());
  EXPECT_EQ(before.row, c.CursorRow());
  EXPECT_EQ(before.attr, c.TextAttr());
}

class PopupTest : public test::ProgramTest {
 protected:
  // Writes 2000 characters, as many as 80 columns by 25 rows hold. The attribute steps by 7 modulo
  // 256 and so passes through all 256 values, blink bit included. With 26 letters no pair of
  // letter and attribute comes twice in 2000 writes, so a cell put back in the wrong place shows.
  void FillScreen() {
    for (int i = 0; i < 2000; ++i) {
      console.SetTextAttr(static_cast<std::uint8_t>(i * 7));
      console.WriteText(std::string(1, static_cast<char>('A' + i % 26)));
    }
  }
};

TEST_F(PopupTest, OpenAndCloseRestoresScreenWindowCursorAndAttrWithBlink) {
  FillScreen();
  console.SetWindow(3, 4, 60, 20);
  console.MoveCursor(7, 9);
  console.SetTextAttr(0x9E);  // yellow on blue, blinking
  const ConsoleState before = Snapshot(console);

  OpenPopup(screen, {25, 8, 55, 14, 15, 4, 2, " ERROR "});
  // The box counts from 1 and ConsoleWindow from 0: inside a frame on columns 25 to 55 and rows 8
  // to 14 lie columns 26 to 54 and rows 9 to 13, hence {25, 8, 53, 12}.
  EXPECT_EQ(console.CurrentWindow(), (ConsoleWindow{25, 8, 53, 12}));
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 1);
  // Background 4 in the high digit, foreground 15 in the low one.
  EXPECT_EQ(console.TextAttr(), 0x4F);
  EXPECT_EQ(screen.popups.Depth(), 1);
  console.WriteText("scribble");
  ClosePopup(screen);
  ExpectRestored(before, console);
  EXPECT_EQ(screen.popups.Depth(), 0);
}

TEST_F(PopupTest, DoubleFrameWithTitle) {
  console.SetTextAttr(0x07);
  console.ClearScreen();
  OpenPopup(screen, {25, 8, 55, 14, 15, 4, 2, " ERROR "});
  const ScreenModel& s = console.Model();
  // Of the 31 columns two are corners; the 7 of the title leave 22 bars, split 10 and 12, so the
  // title starts at column 25 + 1 + 10 = 36.
  EXPECT_EQ(TextAt(s, 25, 8, 31),
            "\xC9" + std::string(10, '\xCD') + " ERROR " + std::string(12, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 36, 8, 7), " ERROR ");
  for (int row = 9; row <= 13; ++row) {
    EXPECT_EQ(TextAt(s, 25, row, 31), "\xBA" + std::string(29, ' ') + "\xBA") << row;
  }
  EXPECT_EQ(TextAt(s, 25, 14, 31), "\xC8" + std::string(29, '\xCD') + "\xBC");
  for (int row = 8; row <= 14; ++row) EXPECT_TRUE(AllAttr(s, 25, row, 31, 0x4F)) << row;
  EXPECT_EQ(TextAt(s, 24, 8, 1), " ");
  EXPECT_EQ(test::AttrAt(s, 24, 8), 0x07);
}

TEST_F(PopupTest, FrameStyles) {
  struct Case {
    int style;
    std::string top;     // top edge of a 5-wide box
    std::string middle;  // a middle row
    ConsoleWindow window;
  };
  const Case cases[] = {
      {1, "\xDA\xC4\xC4\xC4\xBF", "\xB3   \xB3", {9, 4, 11, 5}},
      {3, "\xB0\xB0\xB0\xB0\xB0", "\xB0   \xB0", {9, 4, 11, 5}},
      {4, "\xB1\xB1\xB1\xB1\xB1", "\xB1   \xB1", {9, 4, 11, 5}},
      {5, "\xB2\xB2\xB2\xB2\xB2", "\xB2   \xB2", {9, 4, 11, 5}},
      {0, "     ", "     ", {8, 3, 12, 6}},  // blank ring, whole box is the window
      {6, "     ", "     ", {9, 4, 11, 5}},  // blank ring, inner window
  };
  for (const Case& c : cases) {
    // The popup is left open, so each style needs a program of its own to start from a clear
    // screen and the full window.
    test::ScriptedProgram fresh;
    OpenPopup(fresh.screen, {9, 4, 13, 7, 15, 1, c.style, ""});
    EXPECT_EQ(TextAt(fresh.Screen(), 9, 4, 5), c.top) << c.style;
    EXPECT_EQ(TextAt(fresh.Screen(), 9, 5, 5), c.middle) << c.style;
    EXPECT_EQ(fresh.console.CurrentWindow(), c.window) << c.style;
  }
}

TEST_F(PopupTest, ThreeColumnBoxHasOneHorizontalAndAOneColumnWindow) {
  OpenPopup(screen, {10, 10, 12, 12, 15, 1, 1, ""});
  EXPECT_EQ(TextAt(console.Model(), 10, 10, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(TextAt(console.Model(), 10, 12, 3), "\xC0\xC4\xD9");
  // Only column 11 and row 11 lie inside the frame; counted from 0 both edges are 10.
  EXPECT_EQ(console.CurrentWindow(), (ConsoleWindow{10, 10, 10, 10}));
}

TEST_F(PopupTest, MonochromeShowsEveryBoxWhiteOnBlack) {
  test::ScriptedProgram mono(false);
  OpenPopup(mono.screen, {25, 8, 55, 14, 15, 4, 2, " ERROR "});
  for (int row = 8; row <= 14; ++row) EXPECT_TRUE(AllAttr(mono.Screen(), 25, row, 31, 0x0F)) << row;
}

TEST_F(PopupTest, NestedPopupsCloseInnermostFirst) {
  FillScreen();
  const ConsoleState outside = Snapshot(console);
  OpenPopup(screen, {20, 12, 67, 16, 15, 4, 2, " ERROR - PRINTER OFF LINE  "});
  EXPECT_EQ(TextAt(console.Model(), 30, 12, 27), " ERROR - PRINTER OFF LINE  ");
  // The line feed puts the text on row 14, columns 21 to 30, where the next box's bottom edge
  // covers it from column 25 on. The first close therefore has text to bring back as well as a
  // cursor that is not at home.
  console.WriteText("\r\nouter text");
  const ConsoleState outer = Snapshot(console);
  OpenPopup(screen, {25, 8, 55, 14, 15, 4, 2, " ERROR "});
  EXPECT_EQ(screen.popups.Depth(), 2);
  ClosePopup(screen);
  ExpectRestored(outer, console);
  ClosePopup(screen);
  ExpectRestored(outside, console);
}

TEST_F(PopupTest, OneCloseTooManyOnlyResetsTheWindowAndHomesTheCursor) {
  FillScreen();
  console.SetWindow(10, 10, 20, 20);
  console.MoveCursor(5, 5);
  console.SetTextAttr(0x35);
  const ScreenModel before = console.Model();
  ClosePopup(screen);
  EXPECT_TRUE(test::SameCells(before, console.Model()));
  EXPECT_EQ(console.CurrentWindow(), ConsoleWindow{});
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.TextAttr(), 0x35);
}

}  // namespace
}  // namespace sw
