// The off-line notice on the scripted console.

#include "ui/off_line_notice.h"

#include <gtest/gtest.h>

#include "program_fixture.h"
#include "screen_diff.h"

namespace sw {
namespace {

using test::TextAt;

class OffLineNoticeTest : public test::ProgramTest {};

TEST_F(OffLineNoticeTest, BellAndBlinkingTextAtColumn35OfRow20) {
  console.SetTextAttr(0x07);
  p.notice.PrinterRefused("", true);
  EXPECT_EQ(backend.bells, 1);
  EXPECT_EQ(TextAt(console.Model(), 35, 20, 18), "PRINTER OFF LINE! ");
  // 0x8C is the blink bit 0x80 with light red on black, 0x0C.
  EXPECT_TRUE(test::AllAttr(console.Model(), 35, 20, 18, 0x8C));
  EXPECT_EQ(TextAt(console.Model(), 34, 20, 1), " ");
  EXPECT_EQ(console.CursorShape(), HiddenCursor);
  // The 18 cells start at column 35, so the cursor is left just after them, at 53.
  EXPECT_EQ(console.CursorColumn(), 53);
}

TEST_F(OffLineNoticeTest, TheReasonStandsOnRow22UntilTheNextByteIsTaken) {
  console.SetTextAttr(0x07);
  p.notice.PrinterRefused("printer.example: name not found", true);
  // The reason's 31 characters leave 49 blanks; the odd one goes to the right, 24 before and 25
  // after.
  EXPECT_EQ(TextAt(console.Model(), 1, 22, 80),
            std::string(24, ' ') + "printer.example: name not found" + std::string(25, ' '));
  EXPECT_TRUE(test::AllAttr(console.Model(), 1, 22, 80, 0x0C));
  p.notice.PrinterTook();
  EXPECT_EQ(test::RowText(console.Model(), 22), std::string(80, ' '));
  EXPECT_TRUE(test::AllAttr(console.Model(), 1, 22, 80, 0x07));
  // The rest of what a taken byte does stays as it was.
  EXPECT_EQ(console.CursorColumn(), 61);
  // Clearing row 22 must not leave the cursor there, nor the cleared row's 0x07 as the writing
  // colour.
  EXPECT_EQ(console.CursorRow(), 20);
  EXPECT_EQ(console.TextAttr(), 0x0F);
}

}  // namespace
}  // namespace sw
