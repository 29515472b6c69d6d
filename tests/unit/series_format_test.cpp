/*
 * Checks the numbered series that a format such as BIN-%04d describes, from reading the format to
 * the finished list of label texts. ReadSeriesFormat parses the text once, and the result then
 * writes single numbers or a whole series. Refusals come back as an empty result with the reason
 * in a string the caller passes in, so the tests compare that wording too.
 */
#include "lists/series_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "code39_setup.h"

namespace sw {
namespace {

// A format that is refused fails the test but does not stop it: the caller goes on with a default
// SeriesFormat.
SeriesFormat Format(std::string_view text) {
  std::string fault;
  const std::optional<SeriesFormat> format = ReadSeriesFormat(text, fault);
  EXPECT_TRUE(format) << fault;
  return format.value_or(SeriesFormat{});
}

TEST(SeriesFormat, WritesTheNumberWithItsTextAndZeros) {
  struct Case {
    std::string_view format;
    std::int64_t number;
    std::string_view written;
  };
  // The width is a minimum and counts the sign: %03d writes -7 as -07, and %02d leaves 12345
  // whole. A doubled percent sign writes one, so %%%d/%% with 1 gives %1/%.
  const Case cases[] = {
      {"MCN %04d", 4721, "MCN 4721"}, {"BIN-%04d", 7, "BIN-0007"}, {"%d", 0, "0"},
      {"%d", -12, "-12"},             {"%03d", -7, "-07"},          {"%02d", 12345, "12345"},
      {"%d%%", 50, "50%"},            {"%%%d/%%", 1, "%1/%"},       {"%028d", 1, "0000000000000000000000000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format));
    EXPECT_EQ(FormatSeriesNumber(Format(c.format), c.number), c.written);
  }
}

TEST(SeriesFormat, RefusesEveryOtherShape) {
  // %%d is a literal percent sign and a d, so it holds no number at all. %029d is one past the
  // widest field accepted, 28.
  const std::string_view refused[] = {"MCN", "%%d", "%d %d", "%4d", "%-4d", "%0d", "%029d", "%04",
                                      "%x", "%s", "%", "%05.2d", "%ld"};
  for (const std::string_view format : refused) {
    SCOPED_TRACE(std::string(format));
    std::string fault;
    EXPECT_FALSE(ReadSeriesFormat(format, fault));
    EXPECT_NE(fault.find("it takes one %d or %0Nd"), std::string::npos) << fault;
  }
}

TEST(SeriesFormat, WholeNumbersOnly) {
  EXPECT_EQ(ReadWholeNumber("007"), 7);
  EXPECT_EQ(ReadWholeNumber("-40"), -40);
  EXPECT_EQ(ReadWholeNumber("+3"), 3);
  // The limit is eighteen nines, well inside 64 bits, so that sums and differences of two accepted
  // numbers cannot overflow.
  EXPECT_EQ(ReadWholeNumber("999999999999999999"), kMostSeriesMagnitude);
  for (const std::string_view text : {"", "-", "1.5", "1E3", " 1", "1 ", "0x10", "1000000000000000000",
                                      "9223372036854775808", "-99999999999999999999"}) {
    EXPECT_EQ(ReadWholeNumber(text), std::nullopt) << text;
  }
}

TEST(SeriesFormat, CountsInStepsUpOrDownAndNeverPastTheEnd) {
  const SeriesFormat format = Format("B%02d");
  std::string fault;
  EXPECT_EQ(FormattedSeries(format, "B%02d", 8, 11, 1, 100, {}, fault),
            (std::vector<std::string>{"B08", "B09", "B10", "B11"}));
  // 10, 6, 2: the next would be -2, past the end at 1, so the end itself need not be reached.
  EXPECT_EQ(FormattedSeries(format, "B%02d", 10, 1, -4, 100, {}, fault),
            (std::vector<std::string>{"B10", "B06", "B02"}));
  // With equal ends the sign of the step does not matter.
  EXPECT_EQ(FormattedSeries(format, "B%02d", 5, 5, -1, 100, {}, fault), std::vector<std::string>{"B05"});
  EXPECT_EQ(fault, "");
  // From one end of the range to the other in one step, without overflow.
  EXPECT_EQ(FormattedSeries(Format("%d"), "%d", -kMostSeriesMagnitude, kMostSeriesMagnitude,
                            kMostSeriesMagnitude, 100, {}, fault),
            (std::vector<std::string>{"-999999999999999999", "0", "999999999999999999"}));
}

TEST(SeriesFormat, RefusedSeries) {
  struct Case {
    std::string_view format;
    std::int64_t from, to, step;
    std::size_t max_labels;
    Code39Options code39;
    std::string fault;
  };
  // A count takes in both ends: 1 to 101 by 1 is 101 labels. X%028d writes -1 in 29 characters, as
  // the X stands outside the padded width. In the last case the text has 28 and fits, but its
  // check character makes 29.
  const Case cases[] = {
      {"%d", 10, 1, 1, 100, {}, "the series from 10 to 1 counts down, but --step is 1; give a negative --step"},
      {"%d", 1, 10, -1, 100, {}, "the series from 1 to 10 counts up, but --step is -1; give a positive --step"},
      {"%d", 1, 10, 0, 100, {}, "--step 0 never reaches the end of a series"},
      {"%d", 1, 101, 1, 100, {}, "the series from 1 to 101 holds 101 labels, more than 100"},
      {"A#%d", 1, 2, 1, 100, {}, "'A#%d' writes 1 as 'A#1': '#' cannot be printed in a Code 39 barcode"},
      {"X%028d", -1, 0, 1, 100, {},
       "'X%028d' writes -1 as 'X-000000000000000000000000001': the text is longer than the 28 characters a "
       "label holds"},
      {"%028d", 1, 1, 1, 100, {CheckDigit::kHidden, false},
       "'%028d' writes 1 as '0000000000000000000000000001': the text needs 29 Code 39 characters with its "
       "check character; a label holds 28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::string fault;
    EXPECT_TRUE(FormattedSeries(Format(c.format), c.format, c.from, c.to, c.step, c.max_labels, test::Code39Setup(c.code39), fault)
                    .empty());
    EXPECT_EQ(fault, c.fault);
  }
}

TEST(SeriesFormat, SmallLettersBecomeCapitalsUnlessFullAscii) {
  std::string fault;
  EXPECT_EQ(FormattedSeries(Format("bin %d"), "bin %d", 1, 1, 1, 10, {}, fault), std::vector<std::string>{"BIN 1"});
  // The second option turns full ASCII on, which keeps the small letters and allows the
  // underscore, a character plain Code 39 lacks.
  EXPECT_EQ(FormattedSeries(Format("bin_%d"), "bin_%d", 1, 1, 1, 10, test::Code39Setup({CheckDigit::kNone, true}), fault),
            std::vector<std::string>{"bin_1"});
}

}  // namespace
}  // namespace sw
