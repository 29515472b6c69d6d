// The test-pattern job on the scripted console and port.

#include "jobs/test_pattern.h"

#include <gtest/gtest.h>

#include "label_streams.h"
#include "program_fixture.h"
#include "screen_diff.h"
#include "stream_description.h"

namespace sw {
namespace {

using test::AllAttr;
using test::TextAt;

const std::string kPass = test::TestPatternPassBytes();

TEST(TestPattern, OnePassPerYesUntilNo) {
  struct Case {
    std::vector<int> answers;
    int passes;
  };
  // Keys other than Y and N in either case are skipped at the question, Enter (13) and Esc (27)
  // included. The last row therefore counts two yeses and prints three passes.
  const Case cases[] = {
      {{'N'}, 1},
      {{'n'}, 1},
      {{'Y', 'N'}, 2},
      {{'y', 13, 27, 'Y', 'x', 'n'}, 3},
  };
  for (const Case& c : cases) {
    test::ScriptedProgram sp;
    for (int k : c.answers) sp.backend.Type({k});
    PrintTestPattern(sp.screen, sp.printer);
    // ESC "2" goes out once per job, not once per pass.
    std::string want = "\x1b\x32";
    for (int i = 0; i < c.passes; ++i) want += kPass;
    EXPECT_TRUE(test::SameStream(want, sp.Printed()));
    // The expected stream is built from the same helper, so its length is pinned here separately.
    EXPECT_EQ(kPass.size(), 177u);
    EXPECT_EQ(sp.backend.KeysLeft(), 0u);
  }
}

TEST(TestPattern, ScreensDuringThePassAndAtTheQuestion) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  ScreenModel during;
  sp.port.on_print = [&] {
    // Byte 100 falls inside the single pass, which ends at byte 2 + 177 = 179.
    if (sp.port.offered.size() == 100) during = sp.Screen();
  };
  sp.backend.Type({'N'});
  PrintTestPattern(sp.screen, sp.printer);
  EXPECT_EQ(TextAt(during, 35, 12, 21), "PRINTING TEST PATTERN");
  EXPECT_TRUE(AllAttr(during, 35, 12, 21, 0x0F));
  for (int row = 1; row <= 25; ++row) {
    if (row != 12) {
      EXPECT_EQ(test::RowText(during, row), std::string(80, ' ')) << row;
    }
  }
  const ScreenModel& question = sp.backend.frames_at_key_reads[0];
  EXPECT_EQ(TextAt(question, 20, 12, 42), "DO YOU WANT ANOTHER TEST PATTERN ? Y/N    ");
  EXPECT_TRUE(question.CursorHidden());
  // Cursor columns count from 0 and text columns from 1. The question ends at column 57, so 58
  // means column 59, one blank further on.
  EXPECT_EQ(question.cursor_column, 58);
  EXPECT_EQ(TextAt(sp.Screen(), 20, 12, 40), std::string(40, ' '));
}

TEST(TestPattern, APrinterThatHoldsTheFirstByteUpFindsTheScreenAlreadyShown) {
  test::ScriptedProgram sp;
  sp.backend.Type({'N'});
  const int frames_before = sp.backend.frames_shown;
  // The first byte of the pass (after ESC "2") waits for the printer; it
  // is taken at last.
  sp.port.print_answers = {0x90, 0x90, 0x11};
  sp.port.wait_steps = 2;
  ScreenModel shown_while_waiting;
  sp.port.on_wait = [&] {
    // This takes the frame already shown, because a notice drawn but not yet shown would leave the
    // user looking at the old screen during the wait.
    if (sp.port.waits == 2) shown_while_waiting = sp.backend.last_frame;
  };
  PrintTestPattern(sp.screen, sp.printer);
  EXPECT_GT(sp.backend.frames_shown, frames_before);
  EXPECT_EQ(TextAt(shown_while_waiting, 35, 12, 21), "PRINTING TEST PATTERN");
}

TEST(TestPattern, PrinterGivenUpAtTheNoticeReturnsWithoutTheQuestion) {
  test::ScriptedProgram sp;
  // Three bytes are taken, ESC, "2" and the space that opens the pass. After them print_status
  // applies.
  sp.port.print_answers = {0x90, 0x90, 0x90};
  sp.port.print_status = 0x11;
  sp.backend.gradual_typing = true;  // Esc is typed while the notice shows
  sp.backend.Type({kKeyEsc});
  PrintTestPattern(sp.screen, sp.printer);
  EXPECT_TRUE(sp.printer.PrinterAborted());
  EXPECT_TRUE(test::SameStream("\x1b\x32 ", sp.Printed()));
  // Esc is the sole key in the script, so a question after it would have nothing to read.
  EXPECT_EQ(sp.backend.KeysLeft(), 0u);
}

}  // namespace
}  // namespace sw
