// Where a dot-matrix printer stands in the command stream, and what
// finishes the command it was left inside.

#include "label/dot_matrix_tracker.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

// Starts a new tracker without a label grid, so the completion only closes an open command and
// does not feed to a label top. The cast keeps bytes such as 0xff in the range 0 to 255 where char
// is signed.
std::string CompletionAfter(const std::string& taken) {
  DotMatrixTracker state;
  for (const char c : taken) state.Take(static_cast<std::uint8_t>(c));
  return state.Completion();
}

TEST(DotMatrixTracker, CompletionFinishesEveryCommandTheProgramSends) {
  const std::string line_end = "\r\n";
  struct Case {
    const char* name;
    std::string taken;
    std::string completion;
  };
  // Missing values and columns are filled with zeros. ESC "L" with only 0x15 lacks its high byte
  // and then 21 columns, 22 zeros in all. ESC "*" in mode 0x21 takes three bytes a column, so two
  // columns need 6 and one given leaves 5. Strings holding a zero byte carry an explicit length,
  // as they would otherwise end there; the digits 2 and 3 after ESC are escapes themselves, or
  // they would join the one before.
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
      // ESC "$" nL nH whose nL is 27 must not be read as a new command.
      {"PositionWithAnEscAsItsValue", "\x1b$\x1b", std::string(1, '\0') + line_end},
      {"WholePosition", std::string("\x1b$\x1b\x00", 4), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompletionAfter(c.taken), c.completion);
    // The completion brings the printer back between commands.
    EXPECT_EQ(CompletionAfter(c.taken + c.completion), "");
  }
}

// With the label grid known, the completion also prints what the line holds
// and feeds to the next label's top with ESC "J" (at most 255 units each).
TEST(DotMatrixTracker, OnALabelGridTheCompletionFeedsToTheNextLabelsTop) {
  const std::string spacing = "\x1b\x33\x02";  // 2 units a line end
  const auto lines = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\r\n";
    return s;
  };
  // The amount is a single byte, which is why one feed goes no further than 255.
  const auto feed = [](int n) { return std::string("\x1bJ") + static_cast<char>(n); };
  // The pitch in units is what the completions below add up to: 216, 180 and 864.
  LabelGrid nine_pin{.units_per_inch = 216, .pitch_nm = kNanometresPerInch};
  LabelGrid twenty_four_pin{.units_per_inch = 180, .pitch_nm = kNanometresPerInch};
  LabelGrid four_inch{.units_per_inch = 216, .pitch_nm = 4 * kNanometresPerInch};
  struct Case {
    const char* name;
    LabelGrid grid;
    std::string taken;
    std::string completion;
  };
  // What remains is the pitch less the distance already moved. Sixteen line ends of 2 units make
  // 32; a cut cell then needs its own line end, 34, and 182 are left of 216. With nothing on the
  // line no line end is added, so 32 and a feed of 19 leave 165. On tall stock 864 less 2 is 862,
  // three feeds of 255 and one of 97.
  const Case cases[] = {
      {"OnTheFirstTop", nine_pin, "", ""},
      {"LoneEscOnTheTop", nine_pin, "\x1b", "2"},
      {"SpacingSetOnly", nine_pin, spacing, ""},
      {"NameOnTheLine", nine_pin, spacing + "  STOCKROOM", "\r\n" + feed(214)},
      {"InTheAdvance", nine_pin, spacing + lines(10), feed(196)},
      {"CellCutInItsColumns", nine_pin, spacing + lines(16) + "     " + std::string("\x1bL\x15\x00\xff", 5),
       std::string(20, '\0') + "\r\n" + feed(182)},
      {"AfterAFeed", nine_pin, spacing + lines(16) + "\x1bJ\x13", feed(165)},
      {"HeadPlaced", nine_pin, spacing + lines(16) + std::string("\x1b$\x1b\x00", 4), "\r\n" + feed(182)},
      {"OnTheNextTop", nine_pin, spacing + lines(108), ""},
      {"AtTheSpacingOfASixth", twenty_four_pin, "\x1b\x32" + lines(1), feed(150)},
      {"SeveralFeedsOnTallStock", four_inch, spacing + lines(1),
       feed(255) + feed(255) + feed(255) + feed(97)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DotMatrixTracker state(c.grid);
    for (const char b : c.taken) state.Take(static_cast<std::uint8_t>(b));
    EXPECT_EQ(state.Completion(), c.completion);
    // The same tracker goes on taking the completion, so its count of the distance must land
    // exactly on a label top.
    for (const char b : c.completion) state.Take(static_cast<std::uint8_t>(b));
    EXPECT_EQ(state.Completion(), "") << "on the grid again";
  }
}

}  // namespace
}  // namespace sw
