// The label-stock prompt on the scripted console and port.

#include "jobs/label_stock_prompt.h"

#include <gtest/gtest.h>

#include "program_fixture.h"
#include "screen_diff.h"

namespace sw {
namespace {

using test::AllAttr;
using test::TextAt;

// Both ways of giving up end on the screen with this text: Esc at the prompt, and Esc at the
// printer check that follows Space. The tests tell the two apart by the port's status queries. Esc
// at the prompt makes none, while the check makes one for each try.
constexpr std::string_view kAborted = "PRINTING OF BARCODE LABELS ABORTED";

TEST(LabelStockPrompt, FirstScreenInTheBarColours) {
  for (const bool colour : {true, false}) {
    test::ScriptedProgram sp(colour);
    // A frame is kept at every key read, so the loop below sees the screen before each of the six
    // keys, not only the last one.
    sp.backend.record_frames_at_key_reads = true;
    // Space comes last because it alone ends the prompt here. The five keys before it must change
    // nothing and, by the beep count below, make no sound.
    sp.backend.Type({kKeyEnter, 'a', '7', ExtendedKey(ScanCode::kF2), ExtendedKey(ScanCode::kUp), ' '});
    PromptLabelStock(sp.screen, sp.printer, {});
    // White on red in colour, and reverse video (0x70) on a monochrome screen.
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

// A stock other than the standard one is named on row 13; the rest of the
// screen is the standard one, and Space leaves nothing of it.
TEST(LabelStockPrompt, AStockOtherThanTheStandardOneIsNamedUnderTheText) {
  // Each call runs the prompt on a fresh program. It returns a copy of the screen at the first key
  // read and hands back the screen left after Space through `after_space`.
  const auto first_screen = [](const LabelStock& stock, ScreenModel& after_space) {
    test::ScriptedProgram sp;
    sp.backend.record_frames_at_key_reads = true;
    sp.backend.Type({' '});
    PromptLabelStock(sp.screen, sp.printer, stock);
    after_space = sp.Screen();
    return sp.backend.frames_at_key_reads.at(0);
  };
  ScreenModel after_space;
  const ScreenModel standard = first_screen(LabelStock{}, after_space);
  // The default stock must leave row 13 empty. This frame is then the reference for the other rows
  // in every case below.
  EXPECT_EQ(test::RowText(standard, 13), std::string(80, ' '));

  LabelStock two_across;
  two_across.width_nm = 4 * kNanometresPerInch;
  // One and a half inches, multiplied before the division so that the integer count stays exact.
  two_across.pitch_nm = 3 * kNanometresPerInch / 2;
  two_across.across = 2;
  LabelStock taller;
  taller.pitch_nm = 3 * kNanometresPerInch / 2;
  LabelStock offsets = two_across;
  offsets.column_pitch_nm = 4'100'001;  // a millimetre count with every place
  offsets.left_nm = 1'000'001;
  offsets.top_nm = 1'000'001;
  offsets.carriage_nm = 136 * kNanometresPerInch / 10;
  struct Case {
    LabelStock stock;
    int column;
    std::string line;
  };
  for (const Case& c : {
           Case{two_across, 15, "LABEL STOCK: 4in x 1.5in, 2 across"},
           Case{taller, 15, "LABEL STOCK: 3.5in x 1.5in"},
           // Too long for column 15: further left, and cut to the screen.
           Case{offsets, 2,
                "LABEL STOCK: 4in x 1.5in, 2 across 4.100001mm apart, left 1.000001mm, top 1..."},
       }) {
    const ScreenModel frame = first_screen(c.stock, after_space);
    // The whole 80-column row is compared, so leftovers on either side would show. The longest
    // line has 78 characters from column 2, which leaves one blank at each edge: 1 + 78 + 1 = 80.
    EXPECT_EQ(test::RowText(frame, 13), std::string(c.column - 1, ' ') + c.line +
                                            std::string(81 - c.column - c.line.size(), ' '));
    EXPECT_TRUE(AllAttr(frame, c.column, 13, static_cast<int>(c.line.size()), 0x4F));
    for (int row = 1; row <= 25; ++row) {
      if (row == 13) continue;
      EXPECT_EQ(test::RowText(frame, row), test::RowText(standard, row)) << row;
    }
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(test::RowText(after_space, row), std::string(80, ' ')) << row;
  }
}

TEST(LabelStockPrompt, SpaceWithAReadyPrinterLeavesABlankScreen) {
  test::ScriptedProgram sp;
  // Set to cancelled first, so that the 1 expected below can only come from the prompt itself.
  sp.screen.EntryStatus = EntryCancelled;
  sp.backend.Type({' ', 'x'});
  PromptLabelStock(sp.screen, sp.printer, {});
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
  // The readiness check above has already queried the port. Counting again from zero shows that
  // Esc at the prompt asks the printer nothing.
  sp.port.status_queries = 0;
  // Recording starts only now, after the first Esc is used up: frame 0 is the prompt and frame 1
  // the abort screen.
  sp.backend.record_frames_at_key_reads = true;
  sp.backend.Type({kKeyEsc, ExtendedKey(ScanCode::kF10)});
  PromptLabelStock(sp.screen, sp.printer, {});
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
  // The first Space accepts the stock, the second retries after the first failed check, Esc gives
  // up at the second, and 'q' leaves the abort screen. That makes two queries, two beeps, and the
  // abort screen at the fourth key read, frame 3.
  sp.backend.Type({' ', ' ', kKeyEsc, 'q'});
  PromptLabelStock(sp.screen, sp.printer, {});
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
