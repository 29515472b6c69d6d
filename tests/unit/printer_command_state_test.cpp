// Where the printer stands in the command stream, and what finishes the
// command it was left inside.

#include "label/printer_command_state.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

// Runs the bytes one at a time through a new PrinterCommandState, so no case inherits a half-read
// command from the one before.
std::string CompletionAfter(const std::string& taken) {
  PrinterCommandState state;
  for (const char c : taken) state.Take(static_cast<std::uint8_t>(c));
  return state.Completion();
}

TEST(PrinterCommandState, CompletionFinishesEveryCommandTheProgramSends) {
  const std::string line_end = "\r\n";
  struct Case {
    const char* name;
    // Cases with zero bytes in the middle are built with an explicit length, because a plain
    // literal would end at its first zero.
    std::string taken;
    std::string completion;
  };
  // The zeros owed are counted from the command. ESC L with count 15 00 announces 21 columns of
  // one byte, so two sent leave 19; with the high count byte missing too, it is 1 + 21. ESC * in
  // mode 0x21 takes three bytes a column: 2 x 3 less the one sent leaves 5.
  const Case cases[] = {
      {"Nothing", "", ""},
      {"Text", "STOCKROOM", ""},
      {"AfterAWholeCell", std::string("\x1bL\x02\x00\xff\xff", 6), ""},
      {"LoneEsc", "AB\x1b", "2" + line_end},
      {"SpacingWithoutItsValue", "\x1b\x33", std::string(1, '\0') + line_end},
      {"FeedWithoutItsValue", "\x1bJ", std::string(1, '\0') + line_end},
      {"CellWithoutItsCount", "\x1bL", std::string(2, '\0') + line_end},
      {"CellWithHalfItsCount", "\x1bL\x15", std::string(1 + 21, '\0') + line_end},
      {"CellCutInItsColumns", std::string("\x1bL\x15\x00\xff\xff", 6), std::string(19, '\0') + line_end},
      {"WideCountHighByte", std::string("\x1bL\x00\x01", 4), std::string(256, '\0') + line_end},
      {"TwentyFourDotColumns", std::string("\x1b*\x21\x02\x00\xff", 6), std::string(5, '\0') + line_end},
      {"EightDotColumnsOf24Pin", std::string("\x1b*\x01\x03\x00", 5), std::string(3, '\0') + line_end},
      {"GraphicsModeOnly", "\x1b*\x21", std::string(2, '\0') + line_end},
      {"SpacingResetIsWhole", "\x1b\x32", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompletionAfter(c.taken), c.completion);
    // The completion brings the printer back between commands.
    EXPECT_EQ(CompletionAfter(c.taken + c.completion), "");
  }
}

}  // namespace
}  // namespace sw
