// The interpreter against small hand-made streams: where the head and the
// paper go for each command, and every kind of stream it must refuse.

#include "preview/stream_interpreter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw::preview {
namespace {

ParseResult Parse(std::string_view bytes) {
  const std::vector<std::uint8_t> stream(bytes.begin(), bytes.end());
  return ParsePrinterStream(stream);
}

Paper ParseWhole(std::string_view bytes) {
  ParseResult result = Parse(bytes);
  EXPECT_FALSE(result.error) << "byte " << result.error->offset << ": " << result.error->message;
  return result.paper;
}

using namespace std::string_view_literals;

TEST(StreamInterpreter, PinsFireTopDownFromTheLineAtTheHeadsColumn) {
  // Three spaces, then a column with the top and bottom pins and one with
  // the second pin only.
  const Paper paper = ParseWhole("   \x1bL\x02\x00\x81\x40"sv);
  const std::vector<Dot> expected = {{36, 0}, {36, 21}, {37, 3}};
  EXPECT_EQ(paper.dots, expected);
  EXPECT_TRUE(paper.text.empty());
}

TEST(StreamInterpreter, GraphicsAdvanceTheHeadAndTextFollowsThem) {
  const Paper paper = ParseWhole("\x1bL\x03\x00\x00\x00\x00\x41\x42\x1bL\x01\x00\x80"sv);
  ASSERT_EQ(paper.text.size(), 1u);
  EXPECT_EQ(paper.text[0], (TextRun{3, 0, "AB"}));
  EXPECT_EQ(paper.dots, (std::vector<Dot>{{27, 0}}));
}

struct MotionCase {
  const char* name;
  std::string_view bytes;
  int feed;
};

class Motion : public testing::TestWithParam<MotionCase> {};

TEST_P(Motion, MovesThePaperBy) { EXPECT_EQ(ParseWhole(GetParam().bytes).feed, GetParam().feed); }

INSTANTIATE_TEST_SUITE_P(StreamInterpreter, Motion,
                         testing::Values(MotionCase{"LineFeedAtPowerOnSpacing", "\n\n"sv, 72},
                                         MotionCase{"SpacingCommand", "\x1b\x33\x02\r\n\r\n"sv, 4},
                                         MotionCase{"SpacingZero", "\x1b\x33\x00\n\n"sv, 0},
                                         MotionCase{"SpacingBackToOneSixth", "\x1b\x33\x02\n\x1b\x32\n"sv,
                                                    38},
                                         MotionCase{"FeedAtOnce", "\x1bJ\x13\x1bJ\xff"sv, 19 + 255},
                                         MotionCase{"CarriageReturnOnly", "ABC\r\r"sv, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(StreamInterpreter, CarriageReturnGoesBackToTheLeftMarginAndFeedsKeepTheColumn) {
  // ESC "J" moves the paper only; the next character follows the last.
  const Paper paper = ParseWhole("AB\x1bJ\x05\x43\r\nD"sv);
  const std::vector<TextRun> expected = {{0, 0, "AB"}, {24, 5, "C"}, {0, 41, "D"}};
  EXPECT_EQ(paper.text, expected);
}

TEST(StreamInterpreter, TextRunsKeepInnerSpacesAndDropOuterOnes) {
  const Paper paper = ParseWhole("  *A B*  \r\n    \r\n"sv);
  EXPECT_EQ(paper.text, (std::vector<TextRun>{{24, 0, "*A B*"}}));
}

TEST(StreamInterpreter, EveryPrintableCharacterPrints) {
  std::string line;
  for (int c = 33; c <= 126; ++c) line.push_back(static_cast<char>(c));
  // 94 characters do not fit one 80-column line; print them on two.
  const std::string stream = line.substr(0, 47) + "\r\n" + line.substr(47);
  const Paper paper = ParseWhole(stream);
  ASSERT_EQ(paper.text.size(), 2u);
  EXPECT_EQ(paper.text[0].text + paper.text[1].text, line);
}

TEST(StreamInterpreter, TheTestPatternMovesOneInchPerPass) {
  std::string pass;
  for (int row = 0; row < 5; ++row) pass += " " + std::string(32, '*') + "\r\n";
  pass += "\r\n";
  const Paper paper = ParseWhole("\x1b\x32" + pass + pass);
  EXPECT_EQ(paper.feed, 2 * 216);
  ASSERT_EQ(paper.text.size(), 10u);
  EXPECT_EQ(paper.text[5], (TextRun{12, 216, std::string(32, '*')}));
}

struct RefusedCase {
  const char* name;
  std::string_view bytes;
  std::size_t offset;
  std::string_view message_part;
};

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, ReportsTheOffendingByteAndDrawsNothing) {
  const ParseResult result = Parse(GetParam().bytes);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->offset, GetParam().offset);
  EXPECT_NE(result.error->message.find(GetParam().message_part), std::string::npos) << result.error->message;
  EXPECT_TRUE(result.paper.dots.empty());
  EXPECT_TRUE(result.paper.text.empty());
  EXPECT_EQ(result.paper.feed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    StreamInterpreter, Refused,
    testing::Values(
        RefusedCase{"UnknownEscape", "AB\r\n\x1b@"sv, 4, "unknown printer command ESC 0x40 ('@')"},
        RefusedCase{"EscapeOfAControlByte", "\x1b\x0e"sv, 0, "unknown printer command ESC 0x0E"},
        RefusedCase{"EscapeAtTheEnd", "AB\x1b"sv, 2, "ESC at the end"},
        RefusedCase{"SpacingWithoutParameter", "\r\n\x1b\x33"sv, 2, "ESC \"3\" cut short"},
        RefusedCase{"FeedWithoutParameter", "\x1bJ"sv, 0, "ESC \"J\" cut short"},
        RefusedCase{"GraphicsWithoutCount", "\x1bL\x15"sv, 0, "column count is missing"},
        RefusedCase{"GraphicsDataCutShort", "\x1bL\x01\x00\xff\x1bL\x15\x00\xff\xff"sv, 5,
                    "21 columns announced, 2 follow"},
        RefusedCase{"GraphicsCountHighByte", "\x1bL\x00\x01\xff"sv, 0, "256 columns announced, 1 follow"},
        RefusedCase{"Bell", "AB\a"sv, 2, "control byte 0x07"},
        RefusedCase{"Tab", "\t"sv, 0, "control byte 0x09"},
        RefusedCase{"NulOutsideGraphics", "\x1bL\x01\x00\x00\x00"sv, 5, "control byte 0x00"},
        RefusedCase{"FormFeed", "\f"sv, 0, "control byte 0x0C"},
        RefusedCase{"Delete", "A\x7f"sv, 1, "byte 0x7F"}, RefusedCase{"HighByte", "\xb0"sv, 0, "byte 0xB0"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(StreamInterpreter, NothingMayPrintPastTheRightEdgeOfTheEightInchPaper) {
  EXPECT_FALSE(Parse(std::string(80, 'X')).error);
  const ParseResult text = Parse(std::string(80, 'X') + "Y");
  ASSERT_TRUE(text.error);
  EXPECT_EQ(text.error->offset, 80u);

  // 79 characters' width of spaces, then 12 columns up to the edge or 13.
  const std::string spaces(79, ' ');
  EXPECT_FALSE(Parse(spaces + "\x1bL\x0c" + std::string(1 + 12, '\0')).error);
  const ParseResult past = Parse(spaces + "\x1bL\x0d" + std::string(1 + 13, '\0'));
  ASSERT_TRUE(past.error);
  EXPECT_EQ(past.error->offset, 79u);
}

TEST(StreamInterpreter, RefusesToFeedMoreThanAMillionInches) {
  // 216,000,000 steps: 847,058 feeds of 255 and one of 210 reach it exactly.
  std::string stream;
  for (int i = 0; i < 847'058; ++i) stream += "\x1bJ\xff";
  stream += "\x1bJ\xd2";
  EXPECT_EQ(ParseWhole(stream).feed, 216'000'000);
  const ParseResult past = Parse(stream + "\n");
  ASSERT_TRUE(past.error);
  EXPECT_EQ(past.error->offset, stream.size());
  EXPECT_NE(past.error->message.find("more than 1000000 inches"), std::string::npos);
}

}  // namespace
}  // namespace sw::preview
