// The label-stock prompt and the test-pattern job.

#include "jobs/label_stock_prompt.h"

#include <gtest/gtest.h>

#include "jobs/test_pattern.h"
#include "program_fixture.h"
#include "screen_diff.h"

namespace sw {
namespace {

using test::AllAttr;
using test::TextAt;

constexpr std::string_view kAborted = "PRINTING OF BARCODE LABELS ABORTED";

TEST(LabelStockPrompt, FirstScreenInTheBarColours) {
  for (const bool colour : {true, false}) {
    test::ScriptedProgram sp(colour);
    sp.backend.record_frames_at_key_reads = true;
    sp.backend.Type({13, 'a', '7', ExtendedKey(60), ExtendedKey(72), ' '});
    PromptLabelStock(sp.screen, sp.printer);
    const std::uint8_t bar = colour ? 0x4F : 0x70;
    // Every key but Space left the screen as it was.
    for (const ScreenModel& frame : sp.backend.frames_at_key_reads) {
      EXPECT_EQ(TextAt(frame, 15, 12, 55), "PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER");
      EXPECT_TRUE(AllAttr(frame, 15, 12, 55, bar));
      EXPECT_EQ(TextAt(frame, 13, 24, 56), "       PRESS SPACE BAR TO CONTINUE OR ESC TO CANCEL     ");
      EXPECT_TRUE(AllAttr(frame, 13, 24, 56, bar));
      EXPECT_TRUE(frame.CursorHidden());
    }
    EXPECT_EQ(sp.backend.Beeps(), 0);
  }
}

TEST(LabelStockPrompt, SpaceWithAReadyPrinterLeavesABlankScreen) {
  test::ScriptedProgram sp;
  sp.screen.EntryStatus = EntryCancelled;
  sp.backend.Type({' ', 'x'});
  PromptLabelStock(sp.screen, sp.printer);
  EXPECT_EQ(sp.screen.EntryStatus, 1);
  EXPECT_FALSE(sp.printer.PrinterAborted());
  EXPECT_EQ(sp.backend.KeysLeft(), 1u);  // no key awaited
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(test::RowText(sp.Screen(), row), std::string(80, ' '));
  EXPECT_TRUE(AllAttr(sp.Screen(), 10, 24, 71, 0x07));
  EXPECT_EQ(sp.Screen().cursor_shape, NormalCursor);
  EXPECT_EQ(sp.console.TextAttr(), 0x07);
}

TEST(LabelStockPrompt, EscShowsTheAbortScreenAndAnyKeyContinues) {
  test::ScriptedProgram sp;
  // Given up at an earlier job's readiness check: Esc at the prompt does not touch it.
  sp.port.status_answers = {0x00};
  sp.backend.Type({27});
  sp.printer.CheckPrinterReady(sp.screen);
  ASSERT_TRUE(sp.printer.PrinterAborted());
  sp.port.status_queries = 0;
  sp.backend.record_frames_at_key_reads = true;
  sp.backend.Type({27, ExtendedKey(68)});
  PromptLabelStock(sp.screen, sp.printer);
  const ScreenModel& abort = sp.backend.frames_at_key_reads[1];
  EXPECT_EQ(TextAt(abort, 25, 12, 34), kAborted);
  EXPECT_TRUE(AllAttr(abort, 25, 12, 34, 0x4F));
  EXPECT_EQ(TextAt(abort, 26, 24, 26), "PRESS SPACE BAR TO CONTIUE");
  EXPECT_TRUE(AllAttr(abort, 13, 24, 56, 0x4F));
  EXPECT_TRUE(abort.CursorHidden());
  EXPECT_EQ(sp.screen.EntryStatus, EntryCancelled);
  EXPECT_TRUE(sp.printer.PrinterAborted());
  EXPECT_EQ(sp.backend.KeysLeft(), 0u);
  EXPECT_EQ(sp.Screen().cursor_shape, NormalCursor);
  EXPECT_EQ(sp.port.status_queries, 0);
}

TEST(LabelStockPrompt, PrinterGivenUpAtTheCheckShowsTheAbortScreen) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  sp.port.status = 0x00;
  sp.backend.Type({' ', ' ', 27, 'q'});
  PromptLabelStock(sp.screen, sp.printer);
  EXPECT_TRUE(sp.printer.PrinterAborted());
  EXPECT_EQ(sp.screen.EntryStatus, EntryCancelled);
  EXPECT_EQ(sp.port.status_queries, 2);
  EXPECT_EQ(sp.backend.Beeps(), 2);
  const ScreenModel& abort = sp.backend.frames_at_key_reads[3];
  EXPECT_EQ(TextAt(abort, 25, 12, 34), kAborted);
  EXPECT_EQ(TextAt(abort, 26, 24, 26), "PRESS SPACE BAR TO CONTIUE");
  EXPECT_EQ(sp.backend.KeysLeft(), 0u);
}

const std::string kPass = [] {
  std::string pass;
  for (int i = 0; i < 5; ++i) pass += " " + std::string(32, '*') + "\r\n";
  return pass + "\r\n";
}();

TEST(TestPattern, OnePassPerYesUntilNo) {
  struct Case {
    std::vector<int> answers;
    int passes;
  };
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
    std::string want = "\x1b\x32";
    for (int i = 0; i < c.passes; ++i) want += kPass;
    EXPECT_EQ(sp.Printed(), want);
    EXPECT_EQ(kPass.size(), 177u);
    EXPECT_EQ(sp.backend.KeysLeft(), 0u);
  }
}

TEST(TestPattern, ScreensDuringThePassAndAtTheQuestion) {
  test::ScriptedProgram sp;
  sp.backend.record_frames_at_key_reads = true;
  ScreenModel during;
  sp.port.on_print = [&] {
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
  EXPECT_EQ(question.cursor_column, 58);
  EXPECT_EQ(TextAt(sp.Screen(), 20, 12, 40), std::string(40, ' '));
}

TEST(TestPattern, PrinterGivenUpAtTheNoticeReturnsWithoutTheQuestion) {
  test::ScriptedProgram sp;
  sp.port.print_answers = {0x90, 0x90, 0x90};
  sp.port.print_status = 0x11;
  sp.backend.gradual_typing = true;  // Esc is typed while the notice shows
  sp.backend.Type({27});
  PrintTestPattern(sp.screen, sp.printer);
  EXPECT_TRUE(sp.printer.PrinterAborted());
  EXPECT_EQ(sp.Printed(), "\x1b\x32 ");
  EXPECT_EQ(sp.backend.KeysLeft(), 0u);
}

}  // namespace
}  // namespace sw
