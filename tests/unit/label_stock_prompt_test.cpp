// The label-stock prompt on the scripted console and port.

#include "jobs/label_stock_prompt.h"

#include <gtest/gtest.h>

#include "program_fixture.h"
#include "screen_diff.h"

namespace sw {
namespace {

using test::AllAttr;
using test::TextAt;

// 34 characters, the width both abort tests read from column 25 of row 12.
constexpr std::string_view kAborted = "PRINTING OF BARCODE LABELS ABORTED";

TEST(LabelStockPrompt, FirstScreenInTheBarColours) {
  for (const bool colour : {true, false}) {
    test::ScriptedProgram sp(colour);
    sp.backend.record_frames_at_key_reads = true;
    // Space comes last because it ends the prompt; the five keys before it have to leave it
    // waiting. A frame is taken at each of the six reads, so the loop checks the screen after each
    // ignored key as well as at the start.
    sp.backend.Type({kKeyEnter, 'a', '7', ExtendedKey(ScanCode::kF2), ExtendedKey(ScanCode::kUp), ' '});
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
  // Starts from the cancelled status so that the 1 expected below has to be set by the prompt
  // itself.
  sp.screen.EntryStatus = EntryCancelled;
  // The x is there to be left over: one key still waiting shows that Space alone was read.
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
  sp.backend.Type({kKeyEsc});
  sp.printer.CheckPrinterReady();
  ASSERT_TRUE(sp.printer.PrinterAborted());
  // The check above has already asked the port; counting from 0 again makes the last expectation
  // speak for the prompt alone.
  sp.port.status_queries = 0;
  sp.backend.record_frames_at_key_reads = true;
  sp.backend.Type({kKeyEsc, ExtendedKey(ScanCode::kF10)});
  PromptLabelStock(sp.screen, sp.printer);
  // Frame 0 is the prompt waiting for Esc, frame 1 the abort screen waiting for F10. The earlier
  // check read its key before recording began.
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
  // The first Space starts the check, the second asks the port again, Esc gives up and q leaves
  // the abort screen. That makes two queries, two beeps and the abort screen at the fourth read,
  // index 3.
  sp.backend.Type({' ', ' ', kKeyEsc, 'q'});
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

}  // namespace
}  // namespace sw
