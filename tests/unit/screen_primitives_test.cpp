// Screen and keyboard primitives on the scripted console.

#include "ui/screen_primitives.h"

#include <gtest/gtest.h>

#include "program_fixture.h"
#include "screen_diff.h"

namespace sw {
namespace {

using test::AllAttr;
using test::AttrAt;
using test::ProgramTest;
using test::TextAt;

class PrimitivesTest : public ProgramTest {};

TEST_F(PrimitivesTest, WriteDirectIsCutOffAtTheRightEdge) {
  const ScreenModel before = console.Model();
  // An empty text is a valid call and changes no cell.
  WriteDirect(console, 10, 10, 0x1F, "");
  EXPECT_TRUE(test::SameCells(before, console.Model()));

  // WriteDirect counts columns and rows from 0, while TextAt counts from 1, so 75, 3 is column 76
  // of row 4. Five cells are left there, and FGHIJ is dropped.
  WriteDirect(console, 75, 3, 0x4E, "ABCDEFGHIJ");
  EXPECT_EQ(TextAt(console.Model(), 76, 4, 5), "ABCDE");
  EXPECT_TRUE(AllAttr(console.Model(), 76, 4, 5, 0x4E));
  EXPECT_EQ(test::RowText(console.Model(), 5), test::RowText(before, 5));  // never wrapped

  WriteDirect(console, 0, 10, 0x07, std::string(100, 'z'));
  EXPECT_EQ(TextAt(console.Model(), 1, 11, 80), std::string(80, 'z'));
  EXPECT_EQ(TextAt(console.Model(), 1, 12, 1), " ");

  WriteDirect(console, 29, 3, 12, "PRINTING");
  EXPECT_EQ(TextAt(console.Model(), 30, 4, 8), "PRINTING");
}

TEST_F(PrimitivesTest, WriteDirectIgnoresWindowCursorAndTextAttr) {
  // With the window applied, the X would land at column 10 of row 10; it has to appear in the
  // screen's own corner, in the attribute passed and not in 0x35.
  console.SetWindow(10, 10, 20, 20);
  console.MoveCursor(3, 4);
  console.SetTextAttr(0x35);
  WriteDirect(console, 0, 0, 0x70, "X");
  EXPECT_EQ(TextAt(console.Model(), 1, 1, 1), "X");
  EXPECT_EQ(console.CursorColumn(), 3);
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.TextAttr(), 0x35);
}

TEST_F(PrimitivesTest, WriteAtWritesAtMostEightyCharacters) {
  console.SetTextAttr(0x07);
  // WriteAt counts from 1, unlike WriteDirect, and takes its colours from the console's text
  // attribute.
  WriteAt(console, std::string(90, 'q'), 1, 3);
  EXPECT_EQ(TextAt(console.Model(), 1, 3, 80), std::string(80, 'q'));
  EXPECT_EQ(TextAt(console.Model(), 1, 4, 1), " ");
}

TEST_F(PrimitivesTest, BeepIsTwoTonesOf100Ms) {
  // The scripted clock measures the tones: 800 Hz at the start, 400 Hz after 100 ms, and an entry
  // of 0 Hz that ends the sound. The call returns after 200 ms.
  const auto start = backend.clock_ms;
  Beep(console);
  ASSERT_EQ(backend.tones.size(), 3u);
  EXPECT_EQ(backend.tones[0].hertz, 800);
  EXPECT_EQ(backend.tones[1].hertz, 400);
  EXPECT_EQ(backend.tones[1].at_ms - backend.tones[0].at_ms, 100);
  EXPECT_EQ(backend.tones[2].hertz, 0);
  EXPECT_EQ(backend.clock_ms - start, 200);
}

TEST_F(PrimitivesTest, ReadCommandKeyCodes) {
  struct Case {
    std::vector<int> keys;
    std::uint8_t code;
    int beeps;
  };
  // Code 0 means the key is no command, but it does not tell whether the user heard a beep: F1 and
  // Ctrl-A beep, while Home, PgUp and F2 are passed over in silence. F5 and F6 give the same codes
  // as Up and Down, so a caller cannot tell them apart.
  const Case cases[] = {
      {{'a'}, 'A', 0},
      {{13}, 13, 0},
      {{27}, 27, 0},
      {{8}, 8, 0},
      {{3}, 3, 0},
      {{ExtendedKey(ScanCode::kUp)}, 11, 0},    // Up
      {{ExtendedKey(ScanCode::kF5)}, 11, 0},    // F5
      {{ExtendedKey(ScanCode::kDown)}, 10, 0},  // Down
      {{ExtendedKey(ScanCode::kF6)}, 10, 0},    // F6
      {{ExtendedKey(ScanCode::kF8)}, 66, 0},    // F8, like B
      {{ExtendedKey(ScanCode::kF1)}, 0, 1},     // F1
      {{1}, 0, 1},                              // Ctrl-A
      {{ExtendedKey(ScanCode::kHome)}, 0, 0},   // Home
      {{ExtendedKey(ScanCode::kPgUp)}, 0, 0},   // PgUp
      {{ExtendedKey(ScanCode::kF2)}, 0, 0},     // F2
  };
  for (const Case& c : cases) {
    test::ScriptedProgram fresh;
    for (int k : c.keys) fresh.backend.Type({k});
    EXPECT_EQ(ReadCommandKey(fresh.console), c.code) << "key " << c.keys[0];
    EXPECT_EQ(fresh.backend.Beeps(), c.beeps) << "key " << c.keys[0];
    // An extended key arrives as two codes, and both must be taken even when it is refused; a
    // second code left behind would be read as the next command.
    EXPECT_EQ(fresh.backend.KeysLeft(), 0u);
  }
}

TEST_F(PrimitivesTest, ReadEditKeyCodes) {
  // Extended keys are told from characters by the top bit. F8 has scan code 66, the same number as
  // B, and reads as 66 + 128 = 194. F11 has scan code 133, where that bit is already set, so it
  // stays 133 instead of overflowing a byte.
  const std::pair<int, int> cases[] = {
      {ExtendedKey(ScanCode::kHome), 199},
      {ExtendedKey(ScanCode::kDel), 211},
      {ExtendedKey(ScanCode::kF8), 194},
      {ExtendedKey(ScanCode::kF4), 190},
      {'a', 'A'},
      {27, 27},
      {ExtendedKey(ScanCode::kF11), 133},
      {'z', 'Z'},
      {'~', '~'},
  };
  for (const auto& [key, code] : cases) {
    backend.Type({key});
    EXPECT_EQ(ReadEditKey(console), code) << key;
  }
  EXPECT_EQ(backend.Beeps(), 0);
}

TEST_F(PrimitivesTest, AskYesNoWaitsForYOrNInEitherCase) {
  // The x's show how much the question clears: three cells from column 59, with the last two left
  // alone. The y typed as the answer is not echoed there either.
  WriteAt(console, "xxxxx", 59, 12);
  // Enter, Esc, q and both codes of Up are passed over without a beep, so there is no default
  // answer and no way to cancel.
  backend.Type({kKeyEnter, kKeyEsc, 'q', ExtendedKey(ScanCode::kUp), 'y'});
  EXPECT_TRUE(AskYesNo(console, 59, 12));
  EXPECT_EQ(TextAt(console.Model(), 59, 12, 5), "   xx");
  EXPECT_EQ(backend.Beeps(), 0);
  backend.Type({'n'});
  EXPECT_FALSE(AskYesNo(console, 59, 12));
  backend.Type({'N'});
  EXPECT_FALSE(AskYesNo(console, 59, 12));
  EXPECT_EQ(console.CursorColumn(), 59);
}

TEST_F(PrimitivesTest, WaitAnyKeyTakesOneExtendedKeyAsOneKey) {
  backend.Type({ExtendedKey(ScanCode::kF10), 'x'});
  WaitAnyKey(console);
  // Just the x is left, so both codes of F10 went as one key. A leftover code would answer the
  // next prompt by itself.
  EXPECT_EQ(backend.KeysLeft(), 1u);
  EXPECT_EQ(console.CursorShape(), HiddenCursor);
}

TEST_F(PrimitivesTest, StatusBarAndKeyLegendColours) {
  struct Case {
    bool colour;
    std::uint8_t bar;
    std::uint8_t esc;
    std::uint8_t menu;
  };
  // A colour and a monochrome display use different attributes for the same parts; on the
  // monochrome one the bar and ESC share 0x70.
  for (const Case& c : {Case{true, 0x4F, 0x20, 0x70}, Case{false, 0x70, 0x70, 0x0F}}) {
    test::ScriptedProgram fresh(c.colour);
    Screen& q = fresh.screen;
    ShowStatusBar(q);
    EXPECT_TRUE(AllAttr(fresh.Screen(), 13, 24, 56, c.bar));
    // The bar covers columns 13 to 68, and the cells on either side must keep their colour.
    EXPECT_NE(AttrAt(fresh.Screen(), 12, 24), c.bar);
    EXPECT_NE(AttrAt(fresh.Screen(), 69, 24), c.bar);
    // The bar's attribute stays set after the call, so text written next is in its colours.
    EXPECT_EQ(q.console.TextAttr(), c.bar);

    // The legend is drawn at the cursor, so the cursor has to be placed first.
    q.console.MoveCursor(35, 7);
    ShowKeyLegend(q, 3);
    EXPECT_EQ(TextAt(fresh.Screen(), 35, 7, 8), "ESC Menu");
    EXPECT_TRUE(AllAttr(fresh.Screen(), 35, 7, 3, c.esc));
    EXPECT_TRUE(AllAttr(fresh.Screen(), 38, 7, 5, c.menu));
    EXPECT_EQ(q.console.TextAttr(), c.menu);
  }
}

TEST_F(PrimitivesTest, NormalColoursAndSetColours) {
  // Starting from a blinking, coloured attribute shows that no old bit survives.
  console.SetTextAttr(0xCE);
  NormalColours(console);
  EXPECT_EQ(console.TextAttr(), 0x07);
  // Foreground comes first, then background. A background has three bits, so 15 becomes 7 and the
  // result is 0x70.
  SetColours(console, 0, 15);
  EXPECT_EQ(console.TextAttr(), 0x70);
  // 140 is 0x8C, the blink bit with foreground 12. Background 1 adds 0x10, which makes 0x9C.
  SetColours(console, 140, 1);
  EXPECT_EQ(console.TextAttr(), 0x9C);
}

TEST_F(PrimitivesTest, CursorShapes) {
  ShowCursor(console, true);
  // The high byte is the cursor's first scan line and the low byte its last: 6 to 7 here, and 12
  // to 13 on the monochrome display below.
  EXPECT_EQ(console.CursorShape(), 0x0607);
  ShowCursor(console, false);
  EXPECT_EQ(console.CursorShape(), 0x2000);
  test::ScriptedProgram mono(false);
  ShowCursor(mono.console, true);
  EXPECT_EQ(mono.console.CursorShape(), 0x0C0D);
  // SetCursorShape uses the value as given, while ShowCursor picks a shape to suit the display;
  // hence 0x0607 even on the monochrome one.
  SetCursorShape(mono.console, NormalCursor);
  EXPECT_EQ(mono.console.CursorShape(), 0x0607);
}

TEST_F(PrimitivesTest, DetectVideo) {
  // The flag is already set when the program has been built, with no call from the test.
  EXPECT_TRUE(screen.ColourDisplay);
  test::ScriptedProgram mono(false);
  EXPECT_FALSE(mono.screen.ColourDisplay);
}

TEST_F(PrimitivesTest, DrawJobFrame) {
  console.SetTextAttr(0x07);
  // This text must be gone afterwards, since the expected screen puts nothing at that place:
  // drawing the frame also clears what was there.
  WriteAt(console, "leftover", 1, 1);
  screen.FrameAttr = 3;
  DrawJobFrame(screen);
  test::ExpectedScreen want;
  // The box spans columns 13 to 68, and a space in the frame's attribute follows in column 69.
  // With its corners in rows 2 and 20, 17 rows of sides stand between them.
  want.Put(13, 2, "\xC9" + std::string(54, '\xCD') + "\xBB ", 3);
  for (int row = 3; row <= 19; ++row) want.Put(13, row, "\xBA" + std::string(54, ' ') + "\xBA ", 3);
  want.Put(13, 20, "\xC8" + std::string(54, '\xCD') + "\xBC ", 3);
  EXPECT_TRUE(test::SameCells(want.screen, console.Model()));
}

TEST_F(PrimitivesTest, WriteAtIsCutOffAtTheWindowsRightEdge) {
  const ScreenModel before = console.Model();
  // From column 54 there are 27 cells up to column 80, so the 28th digit is dropped instead of
  // starting row 13.
  WriteAt(console, std::string(28, '9'), 54, 12);  // a series number of 28 digits
  EXPECT_EQ(TextAt(console.Model(), 54, 12, 27), std::string(27, '9'));
  EXPECT_EQ(test::RowText(console.Model(), 13), test::RowText(before, 13));
  console.SetWindow(26, 9, 54, 13);
  // Positions count from the window's corner: column 25 is screen column 50 and row 2 is screen
  // row 10. The window ends at column 54, so five digits fit, and its next row stays as it was.
  WriteAt(console, "0123456789", 25, 2);
  EXPECT_EQ(TextAt(console.Model(), 50, 10, 5), "01234");
  EXPECT_EQ(TextAt(console.Model(), 26, 11, 5), TextAt(before, 26, 11, 5));
}

}  // namespace
}  // namespace sw
