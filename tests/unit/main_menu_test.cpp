// The main menu and its option field on the scripted console.

#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <tuple>

#include "ui/edit_number.h"
#include "label_streams.h"
#include "program_fixture.h"
#include "screen_diff.h"
#include "stream_description.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

using test::TextAt;

// Runs the menu until it returns (choice 4) or the key script runs out.
// Returns true when it returned.
bool RunMenu(test::ScriptedProgram& sp) {
  // A menu that wants a key when the script is empty throws out of RunMainMenu. The screen then
  // stands just as a user would see it while the menu waits, which is what the tests compare.
  // Since the program object survives, a test can type more keys and run the menu again.
  try {
    RunMainMenu(sp.program);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

// The menu on a screen cleared in `background` (yellow on black at start,
// light grey on black after a job screen).
test::ExpectedScreen MenuScreen(std::uint8_t background = 0x0E) {
  // Only the cells outside the box take `background`. The box, in columns 15 to 66 and rows 2 to
  // 20, is white on blue whatever was on the screen before.
  test::ExpectedScreen want(background);
  const std::string inner(50, ' ');
  want.Put(15, 2, "\xC9" + std::string(50, '\xCD') + "\xBB", 0x1F);
  for (int row = 3; row <= 19; ++row) want.Put(15, row, "\xBA" + inner + "\xBA", 0x1F);
  want.Put(15, 20, "\xC8" + std::string(50, '\xCD') + "\xBC", 0x1F);
  want.Put(35, 4, "STRIPEWRIGHT", 0x1F);
  want.Put(26, 9, "1... PRINT TEST PATTERN", 0x1F);
  want.Put(26, 11, "2... PRINT 1 TO 50 RANDOM LABELS", 0x1F);
  want.Put(26, 13, "3... PRINT A SERIES OF LABELS", 0x1F);
  want.Put(26, 15, "4... EXIT TO DOS LEVEL MENU", 0x1F);
  want.Put(33, 18, "ENTER AN OPTION", 0x1F);
  // The empty option field is one dot at column 49, row 18. Tests read this cell to see what the
  // field holds.
  want.Put(49, 18, ".", 0x1F);
  return want;
}

TEST(MainMenu, StartScreenIsTheBoxOnBlackWithOneDotAndNoCursor) {
  test::ScriptedProgram sp;
  EXPECT_FALSE(RunMenu(sp));
  EXPECT_TRUE(test::SameCells(MenuScreen().screen, sp.Screen()));
  EXPECT_TRUE(sp.Screen().CursorHidden());
  // The model counts the cursor from 0 while TextAt counts from 1, so 48 and 17 are the field's
  // cell at column 49, row 18.
  EXPECT_EQ(sp.Screen().cursor_column, 48);
  EXPECT_EQ(sp.Screen().cursor_row, 17);
}

TEST(MainMenu, InvalidChoiceBoxThenTheFieldAloneIsAskedAgain) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  sp.backend.Type("5\rx");
  EXPECT_FALSE(RunMenu(sp));
  EXPECT_EQ(sp.backend.Beeps(), 1);
  // Frames 0 and 1 precede '5' and Enter. Frame 2 is the box waiting for its key, which 'x'
  // answers.
  const ScreenModel& box = sp.backend.frames_at_key_reads[2];  // waiting for the key
  EXPECT_EQ(TextAt(box, 36, 8, 7), " ERROR ");
  EXPECT_EQ(TextAt(box, 32, 10, 14), "INVALID CHOICE");
  EXPECT_EQ(TextAt(box, 28, 12, 25), "PRESS ANY KEY TO CONTINUE");
  EXPECT_TRUE(test::AllAttr(box, 25, 10, 31, 0x4F));
  EXPECT_TRUE(box.CursorHidden());
  // Closing the box must bring back everything it covered and turn the '5' into a dot again.
  EXPECT_TRUE(test::SameCells(MenuScreen().screen, sp.Screen()));
}

TEST(MainMenu, ExitKeysOnTheEmptyFieldShowZeroThenTheBox) {
  const std::vector<std::vector<int>> keys = {
      {13},
      {27},
      {ExtendedKey(ScanCode::kUp)},
      {ExtendedKey(ScanCode::kDown)},
      {ExtendedKey(ScanCode::kF5)},
      {ExtendedKey(ScanCode::kF6)},
      {3},
      {18},
      {10},
      {11},
  };
  for (const auto& k : keys) {
    test::ScriptedProgram sp;
    sp.backend.record_frames_at_key_reads = true;
    for (int key : k) sp.backend.Type({key});
    EXPECT_FALSE(RunMenu(sp));
    // One key gives two frames: the field before it, and the box at the read that finds the script
    // empty. More frames would mean that the key had not ended the field by itself.
    ASSERT_EQ(sp.backend.frames_at_key_reads.size(), 2u) << k[0];
    EXPECT_EQ(TextAt(sp.backend.frames_at_key_reads[1], 49, 18, 1), "0") << k[0];
    EXPECT_EQ(TextAt(sp.backend.frames_at_key_reads[1], 32, 10, 14), "INVALID CHOICE") << k[0];
    EXPECT_EQ(sp.backend.Beeps(), 1) << k[0];
  }
}

TEST(MainMenu, FieldKeysThatChangeNothingOrOnlyBeep) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string field;  // column 49 when the keys have run out
    int beeps;
  };
  // None of these keys ends the field, so no error box opens and every beep counted is the field's
  // own. The field holds one character, so in the second case '2' is refused and '1' stays.
  const Case cases[] = {
      {"left and right beep", {ExtendedKey(ScanCode::kLeft), ExtendedKey(ScanCode::kRight)}, ".", 2},
      {"second digit beeps", {'1', '2'}, "1", 1},
      {"backspace restores the dot", {'1', 8}, ".", 0},
      {"ctrl-backspace too", {'1', 127}, ".", 0},
      {"backspace on empty beeps", {8}, ".", 1},
      {"minus after a digit is silent", {'1', '-'}, "1", 0},
      {"f1 beeps twice", {ExtendedKey(ScanCode::kF1)}, ".", 2},
      {"a letter beeps", {'q'}, ".", 1},
      {"ctrl-y clears", {'3', 25}, ".", 0},
  };
  for (const Case& c : cases) {
    test::ScriptedProgram sp;
    for (int key : c.keys) sp.backend.Type({key});
    EXPECT_FALSE(RunMenu(sp));
    EXPECT_EQ(TextAt(sp.Screen(), 49, 18, 1), c.field) << c.name;
    EXPECT_EQ(sp.backend.Beeps(), c.beeps) << c.name;
  }
}

TEST(MainMenu, LoneMinusLeavesTheConversionErrorOverTheBorder) {
  test::ScriptedProgram sp;
  sp.backend.Type("-\rx");
  EXPECT_FALSE(RunMenu(sp));
  // The message starts right after the field's dot and fills columns 50 to 69, past the box's
  // right border at column 66. It is still there after the further key 'x'.
  EXPECT_EQ(TextAt(sp.Screen(), 49, 18, 21), ".* CONVERSION ERROR 2");
}

TEST(MainMenu, DigitEntersTheJobAndEscEndsTheFieldLikeEnter) {
  test::ScriptedProgram sp;
  // With a digit in the field Esc accepts it, so job 3 starts with its stock prompt. On an empty
  // field the same key gives zero and the error box.
  sp.backend.Type({'3', kKeyEsc});
  EXPECT_FALSE(RunMenu(sp));
  EXPECT_EQ(TextAt(sp.Screen(), 15, 12, 55), "PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER");
}

TEST(MainMenu, OneThenEnterShowsTheDigitUntilThePromptClearsTheScreen) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  sp.backend.Type("1\r");
  EXPECT_FALSE(RunMenu(sp));
  const auto& frames = sp.backend.frames_at_key_reads;
  // Frame 0 is the empty field, frame 1 the field after '1', and frame 2 the stock prompt, where
  // the script runs out.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(TextAt(frames[1], 49, 18, 1), "1");
  EXPECT_EQ(TextAt(frames[2], 49, 18, 1), " ");
  EXPECT_EQ(TextAt(frames[2], 15, 12, 14), "PLACE STANDARD");
}

TEST(MainMenu, ChoiceFourLeavesABlackScreenAndTheNormalCursorHome) {
  test::ScriptedProgram sp;
  sp.backend.Type("4\r");
  // Choice 4 is the way out that returns, so the result must be true here and not the false of an
  // exhausted script.
  EXPECT_TRUE(RunMenu(sp));
  EXPECT_TRUE(test::SameCells(test::ExpectedScreen(0x0F).screen, sp.Screen()));
  EXPECT_EQ(sp.Screen().cursor_shape, NormalCursor);
  EXPECT_EQ(sp.Screen().cursor_column, 0);
  EXPECT_EQ(sp.Screen().cursor_row, 0);
  // No job has run, so leaving the menu sends not even the line spacing command.
  EXPECT_TRUE(sp.port.bytes.empty());
}

TEST(MainMenu, EscInTheNameFieldRedrawsTheMenuAndPrintsNothing) {
  for (const char* choice : {"2\r", "3\r"}) {
    test::ScriptedProgram sp;
    sp.backend.record_frames_at_key_reads = true;
    sp.backend.Type(choice);
    sp.backend.Type(" AB");
    sp.backend.Type({kKeyEsc});
    EXPECT_FALSE(RunMenu(sp));
    // Frame n shows the screen before key n, counted from 0. The choice, Enter, the Space for the
    // stock prompt, 'A' and 'B' are keys 0 to 4, so frame 5 has both letters in the field, just
    // before Esc.
    const ScreenModel& name = sp.backend.frames_at_key_reads[5];
    EXPECT_EQ(TextAt(name, 30, 4, 24), "PRINTING BARCODE LABELS ");
    EXPECT_TRUE(test::AllAttr(name, 30, 4, 24, 12));
    EXPECT_EQ(TextAt(name, 35, 7, 8), "ESC Menu");
    EXPECT_EQ(TextAt(name, 23, 10, 38), "ENTER NAME TO APPEAR ON TOP OF LABEL: ");
    EXPECT_TRUE(test::AllAttr(name, 23, 10, 38, 0x07));
    EXPECT_EQ(TextAt(name, 30, 12, 24), "AB" + std::string(22, '.'));
    // The menu is redrawn on the job screen's light grey on black, hence 0x07 in place of the 0x0E
    // at start.
    EXPECT_TRUE(test::SameCells(MenuScreen(0x07).screen, sp.Screen())) << choice;
    EXPECT_TRUE(sp.port.bytes.empty());
  }
}

TEST(MainMenu, AfterAJobTheMenuSendsLineSpacingOneSixthInch) {
  test::ScriptedProgram sp;
  // Space passes the stock prompt, NAME is the text on top of the label, and QUIT in place of a
  // first label ends the job. With nothing to print, the two bytes of ESC 2 are the whole stream.
  sp.backend.Type("2\r NAME\rQUIT\r");
  EXPECT_FALSE(RunMenu(sp));
  EXPECT_TRUE(test::SameStream("\x1b\x32", sp.Printed()));
  EXPECT_EQ(TextAt(sp.Screen(), 35, 4, 12), "STRIPEWRIGHT");
}

TEST(MainMenu, SeriesJobOutputIsFollowedByLineSpacingOneSixthInch) {
  for (const char* end : {"2\r", "9\r"}) {
    test::ScriptedProgram sp;
    sp.backend.Type("3\r N\r1\r");
    sp.backend.Type(end);
    // Esc and 'Y' are already waiting when the series starts, so it stops before its first label
    // and `printed` is empty. The line spacing must still follow the job's own bytes.
    if (std::string(end) == "9\r") sp.backend.Type({kKeyEsc, 'Y'});  // stopped with STOP NOW
    EXPECT_FALSE(RunMenu(sp));
    const std::vector<std::string> printed =
        std::string(end) == "2\r" ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{};
    EXPECT_TRUE(test::SameStream(test::SeriesJobBytes("N", printed) + "\x1b\x32", sp.Printed())) << end;
  }
}

TEST(MainMenu, AnEscTypedWhileTheLastLabelPrintsDoesNotReachTheOptionField) {
  test::ScriptedProgram sp;
  sp.backend.Type("2\r NAME\rA1\rQUIT\r");
  sp.port.on_print = [&] {
    // The two Escs arrive once 1000 bytes have been offered, while the label is still being sent.
    // Left in the key queue, they would end the empty option field as zero and raise the error
    // box.
    if (sp.port.offered.size() == 1000) sp.backend.Type({kKeyEsc, kKeyEsc});
  };
  EXPECT_FALSE(RunMenu(sp));
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("NAME", {"A1"}) + "\x1b\x32", sp.Printed()));
  // The menu waits in its field: no error box, no beep.
  EXPECT_TRUE(test::SameCells(MenuScreen(0x0F).screen, sp.Screen()));
  EXPECT_EQ(sp.screen.popups.Depth(), 0);
  EXPECT_EQ(sp.backend.Beeps(), 0);
}

// Each job names itself to the printer; where a job went, when the printer
// says, stands centred on row 22 below the box until the next job.
TEST(MainMenu, EveryJobIsTitledAndWhereItWentShowsUnderTheBox) {
  struct Case {
    const char* keys;
    const char* title;
  };
  const std::string summary = "job labels-42 queued on labels";
  for (const Case& c : {Case{"1\r n", "STRIPEWRIGHT test pattern"},
                        Case{"2\r NAME\rA1\rB2\rQUIT\r", "STRIPEWRIGHT NAME 2 labels"},
                        Case{"3\r N\r1\r2\r", "STRIPEWRIGHT N series 1 to 2"}}) {
    test::ScriptedProgram sp;
    sp.port.job_summary = summary;
    sp.backend.Type(c.keys);
    EXPECT_FALSE(RunMenu(sp));
    EXPECT_EQ(sp.port.titles, std::vector<std::string>{c.title});
    // Centring starts a text at column 41 minus half its length: 30 characters start at 26 and end
    // at 55, leaving 25 blank columns on each side, as checked below.
    EXPECT_EQ(TextAt(sp.Screen(), 26, 22, 30), summary) << c.title;
    EXPECT_TRUE(test::AllAttr(sp.Screen(), 26, 22, 30, 0x07));
    EXPECT_EQ(TextAt(sp.Screen(), 1, 22, 25) + TextAt(sp.Screen(), 56, 22, 25), std::string(50, ' '));
    EXPECT_EQ(TextAt(sp.Screen(), 33, 18, 15), "ENTER AN OPTION") << "the menu stays as it is";

    // The next job that went nowhere that tells leaves the row empty.
    sp.port.job_summary.clear();
    // The same program runs the menu again, so the summary of the first job is still on record
    // when this one starts. The job prints no label and the port has nothing to tell, so the old
    // text must go.
    sp.backend.Type("2\r NAME\rQUIT\r");
    EXPECT_FALSE(RunMenu(sp));
    EXPECT_EQ(TextAt(sp.Screen(), 1, 22, 80), std::string(80, ' '));
  }
}

// A job given up inside a label: the menu names the cut label under the
// box, in the words the server's log uses.
TEST(MainMenu, ALabelCutByAGiveUpIsNamedUnderTheBox) {
  test::ScriptedProgram sp;
  sp.port.on_print = [&] {
    // The port starts refusing at the 100th byte offered, so 99 bytes of label 1 were taken. That
    // is the count the message must give.
    if (sp.port.offered.size() == 100) sp.port.print_status = 0x29;
  };
  sp.port.wait_steps = 1;
  bool given_up = false;
  sp.port.on_wait = [&] {
    // Esc is held back until the refusal has been announced by a beep, and `given_up` keeps later
    // waits from typing the keys again.
    if (sp.backend.bells == 0 || given_up) return;
    given_up = true;
    sp.backend.Type({kKeyEsc});
    sp.backend.Type(" ");
  };
  sp.backend.Type("2\r NAME\rA1\rQUIT\r");
  EXPECT_FALSE(RunMenu(sp));
  // Without this check a job that was never held up could reach the comparisons below and fail
  // there for a less obvious reason.
  ASSERT_TRUE(given_up);
  const std::string said = "label 1 was cut after 99 bytes: check that the stock is lined up";
  // The text has 64 characters, so by the same centring it starts at column 41 - 32 = 9.
  EXPECT_EQ(TextAt(sp.Screen(), 41 - static_cast<int>(said.size()) / 2, 22, static_cast<int>(said.size())), said)
      << test::RowText(sp.Screen(), 22);
  EXPECT_EQ(TextAt(sp.Screen(), 33, 18, 15), "ENTER AN OPTION");
}

}  // namespace
}  // namespace sw
