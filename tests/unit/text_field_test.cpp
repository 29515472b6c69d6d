// The text entry field: its keys, the first-key rule, Esc, NumericMode.

#include "ui/text_field.h"

#include <gtest/gtest.h>

#include "label/code39.h"
#include "program_fixture.h"
#include "screen_diff.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

using test::TextAt;

constexpr int kX = 47;
constexpr int kY = 13;

struct FieldResult {
  std::string text;
  std::string cells;  // the field's cells after it ended, plus one beyond
  int beeps;
  std::int16_t status;
};

// Runs a 12-cell field at (47, 13) with the keys, ending with Enter.
FieldResult RunField(std::string start, std::vector<int> keys, int max_len = 12, CharFilter allowed = nullptr,
                     bool numeric = false) {
  test::ScriptedProgram sp;
  sp.screen.EntryStatus = 1;
  sp.screen.NumericMode = numeric;
  for (int k : keys) sp.backend.Type({k});
  sp.backend.Type({kKeyEnter});
  EditText(sp.screen, start, max_len, kX, kY, allowed);
  return {start, TextAt(sp.Screen(), kX, kY, 14), sp.backend.Beeps(), sp.screen.EntryStatus};
}

// The key table: each row types keys into an empty 12-cell field (or one
// holding `start`) and gives the text after Enter and how many beeps.
TEST(TextFieldKeys, Table) {
  const int Home = ExtendedKey(ScanCode::kHome), End = ExtendedKey(ScanCode::kEnd),
            Left = ExtendedKey(ScanCode::kLeft), Right = ExtendedKey(ScanCode::kRight),
            Del = ExtendedKey(ScanCode::kDel), F4 = ExtendedKey(ScanCode::kF4);
  struct Case {
    const char* name;
    std::string start;
    std::vector<int> keys;
    std::string text;
    int beeps;
  };
  // A printable first key replaces the old text, while a movement key first keeps it for editing.
  // Typing inserts at the cursor: in a full field X at the start pushes the last character out
  // silently, but a key typed past the end is refused with a beep. In "del under the cursor" two
  // Lefts from the end of AXB land on X, so Del leaves AB.
  const Case cases[] = {
      {"plain typing", "", {'A', 'B'}, "AB", 0},
      {"lower case arrives as capitals", "", {'a', 'b', 'c'}, "ABC", 0},
      {"home then insert", "", {'B', 'C', Home, 'A'}, "ABC", 0},
      {"ctrl-a is home", "", {'B', 'C', 1, 'A'}, "ABC", 0},
      {"left inserts before the last", "", {'A', 'C', Left, 'B'}, "ABC", 0},
      {"ctrl-s is left", "", {'A', 'C', 19, 'B'}, "ABC", 0},
      {"right after home", "", {'A', 'C', Home, Right, 'B'}, "ABC", 0},
      {"ctrl-d is right", "", {'A', 'C', Home, 4, 'B'}, "ABC", 0},
      {"end after home", "", {'A', 'B', Home, End, 'C'}, "ABC", 0},
      {"ctrl-f is end", "", {'A', 'B', Home, 6, 'C'}, "ABC", 0},
      {"del under the cursor", "", {'A', 'X', 'B', Left, Left, Del}, "AB", 0},
      {"ctrl-g is del", "", {'A', 'X', 'B', Home, Right, 7}, "AB", 0},
      {"backspace before the cursor", "", {'A', 'X', 'B', Left, 8}, "AB", 0},
      {"f4 empties", "", {'A', 'B', F4, 'C'}, "C", 0},
      {"no-ops at the edges do not beep", "", {8, Del, Left, 'A', Right, Del}, "A", 0},
      {"beeping keys",
       "",
       {9, ExtendedKey(ScanCode::kF1), ExtendedKey(ScanCode::kF8), ExtendedKey(ScanCode::kUp),
        ExtendedKey(ScanCode::kPgUp), ExtendedKey(ScanCode::kDown), ExtendedKey(ScanCode::kPgDn), 127, 2},
       "",
       9},
      {"full field, cursor past the end, beeps",
       "",
       {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3'},
       "123456789012",
       1},
      {"full field, insert loses the last",
       "",
       {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', Home, 'X'},
       "X12345678901",
       0},
      {"first key replaces the old text", "OLD", {'N'}, "N", 0},
      {"first key a move keeps the old text", "OLD", {End, 'S'}, "OLDS", 0},
  };
  for (const Case& c : cases) {
    const FieldResult r = RunField(c.start, c.keys);
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.beeps, c.beeps) << c.name;
    // The dots for free cells must be gone once the field ends, so blanks are expected after the
    // text.
    EXPECT_EQ(r.cells, c.text + std::string(14 - c.text.size(), ' ')) << c.name;
  }
}

// A frame is recorded before its key is handled, so frame n shows the effect of the first n keys.
// Frame 2 is the screen after A and B, and frame 3 the one after Left.
TEST(TextField, ShowsDotsAndTheCursorAfterEachKey) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  sp.backend.Type({'A', 'B', ExtendedKey(ScanCode::kLeft), kKeyEnter});
  std::string text;
  sp.screen.EntryStatus = 5;
  EditText(sp.screen, text, 12, kX, kY);
  const auto& frames = sp.backend.frames_at_key_reads;
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(TextAt(frames[0], kX, kY, 12), "............");
  // The cursor column counts from 0, so the first cell of the field is kX - 1.
  EXPECT_EQ(frames[0].cursor_column, kX - 1);
  EXPECT_EQ(TextAt(frames[2], kX, kY, 12), "AB..........");
  EXPECT_EQ(frames[2].cursor_column, kX - 1 + 2);
  EXPECT_EQ(frames[3].cursor_column, kX - 1 + 1);
  EXPECT_EQ(TextAt(sp.Screen(), kX, kY, 12), "AB          ");
  EXPECT_EQ(sp.screen.EntryStatus, 6);  // Enter adds 1
}

TEST(TextField, DelAndBackspaceRedrawTheRestWithADot) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  // Del is key 4 and Backspace key 6 counting from 0, so their results appear in frames 5 and 7.
  sp.backend.Type({'A', 'B', 'C', ExtendedKey(ScanCode::kHome), ExtendedKey(ScanCode::kDel),
                   ExtendedKey(ScanCode::kEnd), kKeyBackspace, kKeyEnter});
  std::string text;
  EditText(sp.screen, text, 5, 10, 5);
  const auto& frames = sp.backend.frames_at_key_reads;
  // After Del on the first cell: "BC" then dots.
  EXPECT_EQ(TextAt(frames[5], 10, 5, 5), "BC...");
  // After Backspace at the end: "B" then dots.
  EXPECT_EQ(TextAt(frames[7], 10, 5, 5), "B....");
  EXPECT_EQ(text, "B");
}

TEST(TextField, FirstKeyOnAFieldWithTextRepaintsItsFreeCells) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  // N replaces seven letters, so cells 2 to 7 must turn back into dots or the rest of OLDTEXT
  // would stay visible.
  sp.backend.Type({'N', kKeyEnter});
  std::string text = "OLDTEXT";
  EditText(sp.screen, text, 12, kX, kY);
  EXPECT_EQ(TextAt(sp.backend.frames_at_key_reads[0], kX, kY, 12), "OLDTEXT.....");
  EXPECT_EQ(TextAt(sp.backend.frames_at_key_reads[1], kX, kY, 12), "N...........");
}

// Esc does not restore the old text. A caller that wants to discard the edits has to check
// EntryStatus, because the string has already changed.
TEST(TextField, EscEndsKeepingTheEdits) {
  test::ScriptedProgram sp;
  sp.backend.Type({'A', 'B', kKeyEsc});
  std::string text;
  sp.screen.EntryStatus = 1;
  EditText(sp.screen, text, 12, kX, kY);
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(sp.screen.EntryStatus, EntryCancelled);
  EXPECT_EQ(TextAt(sp.Screen(), kX, kY, 12), "AB          ");
}

TEST(TextField, EnterAddsOneWrappingIn16Bits) {
  test::ScriptedProgram sp;
  sp.backend.Type({kKeyEnter, kKeyEnter});
  std::string text;
  // The first Enter gives 32767, the largest 16-bit value, and the second wraps to -32768.
  sp.screen.EntryStatus = 32766;
  EditText(sp.screen, text, 3, 1, 1);
  EditText(sp.screen, text, 3, 1, 1);
  EXPECT_EQ(sp.screen.EntryStatus, -32768);
}

TEST(TextField, NumericModeStripsLeadingZerosAndRedraws) {
  struct Case {
    std::string typed;
    std::string text;
  };
  // NumericMode does not limit the keys, so 12A is accepted and kept. Zeros go from the front
  // alone, and a text of nothing but zeros becomes empty.
  const Case cases[] = {{"000120", "120"}, {"0000", ""}, {"1002", "1002"}, {"12A", "12A"}, {"007", "7"}};
  for (const Case& c : cases) {
    std::vector<int> keys(c.typed.begin(), c.typed.end());
    const FieldResult r = RunField("", keys, 11, nullptr, true);
    EXPECT_EQ(r.text, c.text) << c.typed;
    // The typed 000120 took six cells, so the three that 120 no longer needs must be blank.
    EXPECT_EQ(r.cells, c.text + std::string(14 - c.text.size(), ' ')) << c.typed;
  }
}

TEST(TextField, NumericModeBlanksThirteenCellsBeforeRedrawing) {
  test::ScriptedProgram sp;
  // The marks run past the field to show how far the blanking goes. It covers 13 cells although
  // the field holds 11, so the mark in the 14th survives. Anything placed closer to a numeric
  // field is wiped.
  WriteAt(sp.console, std::string(20, '#'), kX, kY);
  sp.screen.NumericMode = true;
  sp.backend.Type("0042\r");
  std::string text;
  EditText(sp.screen, text, 11, kX, kY);
  EXPECT_EQ(TextAt(sp.Screen(), kX, kY, 14), "42           #");
}

TEST(TextField, MaxLenZeroDrawsNothingAndEveryPrintableKeyBeeps) {
  test::ScriptedProgram sp;
  // The marks would be overwritten if even one dot or blank were drawn.
  WriteAt(sp.console, "####", kX, kY);
  sp.backend.Type("A ~\r");
  std::string text;
  EditText(sp.screen, text, 0, kX, kY);
  EXPECT_EQ(text, "");
  EXPECT_EQ(sp.backend.Beeps(), 3);
  EXPECT_EQ(TextAt(sp.Screen(), kX, kY, 4), "####");
}

TEST(TextField, F4ShowsAllDotsWithTheCursorOnTheFirstCell) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  sp.backend.Type({'A', 'B', 'C', ExtendedKey(ScanCode::kF4), kKeyEnter});
  std::string text;
  EditText(sp.screen, text, 12, kX, kY);
  // The last recorded frame is the one before Enter, and so the one that F4 left behind.
  const ScreenModel& after_f4 = sp.backend.frames_at_key_reads.back();
  EXPECT_EQ(TextAt(after_f4, kX, kY, 12), std::string(12, '.'));
  EXPECT_EQ(after_f4.cursor_column, kX - 1);
  EXPECT_EQ(text, "");
}

TEST(TextField, BarcodeFieldTakesOnlyCode39DataCharacters) {
  // Lower case a passes because it is stored as A.
  const FieldResult ok =
      RunField("", {'a', 'Z', '0', ' ', '-', '.', '$', '/', '+', '%'}, 12, IsCode39DataChar);
  EXPECT_EQ(ok.text, "AZ0 -.$/+%");
  EXPECT_EQ(ok.beeps, 0);
  // The asterisk is the start and stop character of Code 39 and cannot be data. Each refused key
  // beeps and leaves the text as it was, so A still enters as the first character.
  const FieldResult refused = RunField("", {'*', '!', '#', '?', '~', 'A'}, 12, IsCode39DataChar);
  EXPECT_EQ(refused.text, "A");
  EXPECT_EQ(refused.beeps, 5);
}

TEST(StripLeadingZeros, Cases) {
  EXPECT_EQ(StripLeadingZeros("000120"), "120");
  EXPECT_EQ(StripLeadingZeros("0000"), "");
  EXPECT_EQ(StripLeadingZeros(""), "");
  EXPECT_EQ(StripLeadingZeros("1002"), "1002");
  // Stripping stops at the first character that is not a zero, here the space, so the later zero
  // stays.
  EXPECT_EQ(StripLeadingZeros("0 0"), " 0");
  // The result is cut to 80 characters even when there is no zero to strip.
  EXPECT_EQ(StripLeadingZeros(std::string(90, '7')).size(), 80u);
}

}  // namespace
}  // namespace sw
