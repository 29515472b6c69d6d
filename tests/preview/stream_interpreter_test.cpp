// The interpreter against small hand-made streams: where the head and the
// paper go for each command on a 9-pin and a 24-pin printer, every kind of
// stream it must refuse, and the same reading for a stream fed in pieces.

#include "preview/stream_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "label_streams.h"

namespace sw::preview {
namespace {

constexpr PinKind kNine = PinKind::kNine;
constexpr PinKind kTwentyFour = PinKind::kTwentyFour;

ParseResult Parse(std::string_view bytes, PinKind pins = kNine) {
  const std::vector<std::uint8_t> stream(bytes.begin(), bytes.end());
  return ParsePrinterStream(stream, pins);
}

Paper ParseWhole(std::string_view bytes, PinKind pins = kNine) {
  ParseResult result = Parse(bytes, pins);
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
  int feed;  // in the head's steps: 1/216 inch for 9 pins, 1/180 for 24
  PinKind pins = kNine;
};

// A case by its name, as its test is named.
void PrintTo(const MotionCase& c, std::ostream* out) { *out << c.name; }

class Motion : public testing::TestWithParam<MotionCase> {};

TEST_P(Motion, MovesThePaperBy) {
  const Paper paper = ParseWhole(GetParam().bytes, GetParam().pins);
  EXPECT_EQ(paper.feed, GetParam().feed);
  EXPECT_EQ(paper.pins, GetParam().pins);
}

INSTANTIATE_TEST_SUITE_P(
    StreamInterpreter, Motion,
    testing::Values(MotionCase{"LineFeedAtPowerOnSpacing", "\n\n"sv, 72},
                    MotionCase{"SpacingCommand", "\x1b\x33\x02\r\n\r\n"sv, 4},
                    MotionCase{"SpacingZero", "\x1b\x33\x00\n\n"sv, 0},
                    MotionCase{"SpacingBackToOneSixth", "\x1b\x33\x02\n\x1b\x32\n"sv, 38},
                    MotionCase{"FeedAtOnce", "\x1bJ\x13\x1bJ\xff"sv, 19 + 255},
                    MotionCase{"CarriageReturnOnly", "ABC\r\r"sv, 0},
                    // 1/6 inch is 30/180 on a 24-pin printer.
                    MotionCase{"TwentyFourLineFeedAtPowerOnSpacing", "\n\n"sv, 60, kTwentyFour},
                    MotionCase{"TwentyFourSpacingCommand", "\x1b\x33\x02\r\n\r\n"sv, 4, kTwentyFour},
                    MotionCase{"TwentyFourSpacingBackToOneSixth", "\x1b\x33\x02\n\x1b\x32\n"sv, 32,
                               kTwentyFour},
                    MotionCase{"TwentyFourFeedAtOnce", "\x1bJ\xb4\x1bJ\x01"sv, 181, kTwentyFour}),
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
  const std::string pass = test::TestPatternPassBytes();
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
  PinKind pins = kNine;
};

// A case by its name, as its test is named.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, ReportsTheOffendingByteAndDrawsNothing) {
  const ParseResult result = Parse(GetParam().bytes, GetParam().pins);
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
        RefusedCase{"Delete", "A\x7f"sv, 1, "byte 0x7F"}, RefusedCase{"HighByte", "\xb0"sv, 0, "byte 0xB0"},
        RefusedCase{"TwentyFourPinGraphicsOnANinePinPrinter", "AB\x1b*\x21\x01\x00\xff\xff\xff"sv, 2,
                    "unknown printer command ESC 0x2A ('*'); a 9-pin stream draws graphics with ESC \"L\""},
        // A mode that is not one is refused as it arrives, before its count.
        RefusedCase{"TwentyFourPinModeOfA9PinPrinter", "\r\n\x1b*\x05"sv, 2, "ESC \"*\" with mode 5, not one",
                    kTwentyFour},
        RefusedCase{"TwentyFourPinMode7", "\x1b*\x07\x01\x00\xff"sv, 0, "mode 7", kTwentyFour},
        RefusedCase{"TwentyFourPinMode255", "\x1b*\xff"sv, 0, "mode 255", kTwentyFour},
        RefusedCase{"TwentyFourPinGraphicsWithoutMode", "\x1b*"sv, 0,
                    "ESC \"*\" cut short: its mode and column count are missing", kTwentyFour},
        RefusedCase{"TwentyFourPinGraphicsWithoutCount", "\x1b*\x21\x02"sv, 0,
                    "ESC \"*\" cut short: its column count is missing", kTwentyFour},
        RefusedCase{"TwentyFourDotDataCutShort", "AB\x1b*\x21\x02\x00\x01\x02\x03\x04"sv, 2,
                    "ESC \"*\" cut short: 2 columns (6 bytes) announced, 4 bytes follow", kTwentyFour},
        RefusedCase{"EightDotDataCutShort", "\x1b*\x04\x03\x00\xff"sv, 0,
                    "ESC \"*\" cut short: 3 columns announced, 1 follow", kTwentyFour},
        RefusedCase{"TwentyFourPinEscLCutShort", "\x1bL\x02\x00\xff"sv, 0,
                    "ESC \"L\" cut short: 2 columns announced, 1 follow", kTwentyFour},
        RefusedCase{"TwentyFourPinUnknownEscape", "\x1b@"sv, 0, "unknown printer command ESC 0x40",
                    kTwentyFour},
        RefusedCase{"TwentyFourPinControlByte", "A\x0c"sv, 1, "control byte 0x0C", kTwentyFour}),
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

// The 24-pin graphics modes: how wide a column is (in 1/720 inch, the
// 24-pin paper's unit across) and how far apart its dots are (in 1/180
// inch). Each stream starts one character (72/720 inch) in, sends two
// columns, the first with its top pin, the second with its bottom pin, and
// prints an "A" where the head then stands.
struct ModeCase {
  const char* name;
  std::string_view bytes;
  std::vector<Dot> dots;
  int text_at;
};

// A case by its name, as its test is named.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class TwentyFourPinGraphics : public testing::TestWithParam<ModeCase> {};

TEST_P(TwentyFourPinGraphics, ColumnsAndDotsFollowTheMode) {
  const Paper paper = ParseWhole(GetParam().bytes, kTwentyFour);
  EXPECT_EQ(paper.dots, GetParam().dots);
  EXPECT_EQ(paper.text, (std::vector<TextRun>{{GetParam().text_at, 0, "A"}}));
}

// 8-dot columns: one byte, dots 3/180 apart, so the bottom pin is 21 down.
constexpr std::string_view kEightDot =
    "\x02\x00\x80\x01"
    "A"sv;
// 24-dot columns: three bytes; the first column fires the top pin of its
// first and of its second byte (pins 1 and 9), the second the bottom pin.
constexpr std::string_view kTwentyFourDot =
    "\x02\x00\x80\x80\x00\x00\x00\x01"
    "A"sv;

std::string Mode(std::uint8_t m, std::string_view columns) {
  return std::string(" \x1b*") + static_cast<char>(m) + std::string(columns);
}

std::vector<Dot> EightDots(int width) { return {{72, 0}, {72 + width, 21}}; }
std::vector<Dot> TwentyFourDots(int width) { return {{72, 0}, {72, 8}, {72 + width, 23}}; }

const std::string kModeStreams[] = {
    Mode(0, kEightDot),       Mode(1, kEightDot),       Mode(2, kEightDot),       Mode(3, kEightDot),
    Mode(4, kEightDot),       Mode(6, kEightDot),       Mode(32, kTwentyFourDot), Mode(33, kTwentyFourDot),
    Mode(38, kTwentyFourDot), Mode(39, kTwentyFourDot), Mode(40, kTwentyFourDot)};

INSTANTIATE_TEST_SUITE_P(StreamInterpreter, TwentyFourPinGraphics,
                         testing::Values(ModeCase{"Mode0At60", kModeStreams[0], EightDots(12), 72 + 24},
                                         ModeCase{"Mode1At120", kModeStreams[1], EightDots(6), 72 + 12},
                                         ModeCase{"Mode2At120", kModeStreams[2], EightDots(6), 72 + 12},
                                         ModeCase{"Mode3At240", kModeStreams[3], EightDots(3), 72 + 6},
                                         ModeCase{"Mode4At80", kModeStreams[4], EightDots(9), 72 + 18},
                                         ModeCase{"Mode6At90", kModeStreams[5], EightDots(8), 72 + 16},
                                         ModeCase{"Mode32At60", kModeStreams[6], TwentyFourDots(12), 72 + 24},
                                         ModeCase{"Mode33At120", kModeStreams[7], TwentyFourDots(6), 72 + 12},
                                         ModeCase{"Mode38At90", kModeStreams[8], TwentyFourDots(8), 72 + 16},
                                         ModeCase{"Mode39At180", kModeStreams[9], TwentyFourDots(4), 72 + 8},
                                         ModeCase{"Mode40At360", kModeStreams[10], TwentyFourDots(2), 72 + 4},
                                         // ESC "L" on a 24-pin printer: 8-dot columns at 120 per inch.
                                         ModeCase{"EscLAt120",
                                                  " \x1bL\x02\x00\x80\x01"
                                                  "A"sv,
                                                  EightDots(6), 72 + 12}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(StreamInterpreter, TwentyFourPinStreamsMayNotPrintPastTheRightEdgeEither) {
  // Eighty characters of 72/720 inch fill the 8 inches.
  EXPECT_FALSE(Parse(std::string(80, 'X'), kTwentyFour).error);
  EXPECT_TRUE(Parse(std::string(81, 'X'), kTwentyFour).error);
  // 2880 columns at 360 per inch fill them too, and so do 480 at 60.
  const auto graphics = [](char mode, int columns, int bytes_per_column) {
    return std::string("\x1b*") + mode + static_cast<char>(columns % 256) + static_cast<char>(columns / 256) +
           std::string(static_cast<std::size_t>(columns * bytes_per_column), '\0');
  };
  EXPECT_FALSE(Parse(graphics(40, 2880, 3), kTwentyFour).error);
  EXPECT_FALSE(Parse(graphics(0, 480, 1), kTwentyFour).error);
  for (const std::string& past : {graphics(40, 2881, 3), graphics(0, 481, 1), "X" + graphics(0, 475, 1)}) {
    const ParseResult result = Parse(past, kTwentyFour);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, "graphics run past the right edge of the 8-inch paper");
  }
}

// What a stream reads as, fed to the interpreter in the given pieces.
ParseResult ParseInPieces(std::string_view bytes, PinKind pins, const std::vector<std::size_t>& cuts) {
  StreamInterpreter interpreter(pins);
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    interpreter.Feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + from, cut - from));
    from = cut;
  }
  interpreter.Feed(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + from, bytes.size() - from));
  return std::move(interpreter).Finish();
}

void ExpectTheSameReading(const ParseResult& pieces, const ParseResult& whole) {
  ASSERT_EQ(pieces.error.has_value(), whole.error.has_value());
  if (whole.error) {
    EXPECT_EQ(pieces.error->offset, whole.error->offset);
    EXPECT_EQ(pieces.error->message, whole.error->message);
  }
  EXPECT_EQ(pieces.paper.dots, whole.paper.dots);
  EXPECT_EQ(pieces.paper.text, whole.paper.text);
  EXPECT_EQ(pieces.paper.feed, whole.paper.feed);
}

TEST(StreamInterpreter, AStreamFedInPiecesReadsAsTheWholeOfIt) {
  const std::string label = test::TypedJobBytes("STOCKROOM", {"A1"});
  const std::string twenty_four = "NAME\r\n\x1b\x33\x18" + Mode(33, kTwentyFourDot) + "\x1bJ\x18\r" +
                                  Mode(0, kEightDot) + "\r\n  *A1*\r\n\x1b\x32\n";
  struct Case {
    const char* name;
    std::string bytes;
    PinKind pins;
  };
  const std::vector<Case> cases = {
      {"a 9-pin label", label, kNine},
      {"a 9-pin label cut short in its graphics", label + "\x1bL\x15\x00\xff\xff", kNine},
      {"a 9-pin label refused in its text", label + "AB\t", kNine},
      {"a 24-pin stream", twenty_four, kTwentyFour},
      {"a 24-pin stream cut short in 24-dot graphics", twenty_four + "\x1b*\x21\x02\x00\xff\xff\xff\x01",
       kTwentyFour},
      {"a 24-pin stream with a mode of none", twenty_four + "\x1b*\x05\x01", kTwentyFour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult whole = Parse(c.bytes, c.pins);
    // In two pieces, cut anywhere.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      ExpectTheSameReading(ParseInPieces(c.bytes, c.pins, {cut}), whole);
      if (testing::Test::HasFailure()) return;
    }
    // A byte at a time.
    std::vector<std::size_t> every_byte(c.bytes.size());
    for (std::size_t i = 0; i < every_byte.size(); ++i) every_byte[i] = i;
    ExpectTheSameReading(ParseInPieces(c.bytes, c.pins, every_byte), whole);
  }
}

TEST(StreamInterpreter, NothingIsReadAfterTheRefusedByte) {
  StreamInterpreter interpreter(kNine);
  const std::string first = "AB\t";
  EXPECT_FALSE(
      interpreter.Feed(std::span(reinterpret_cast<const std::uint8_t*>(first.data()), first.size())));
  EXPECT_EQ(interpreter.offset(), 2u);
  const std::string more = "\x1b@";
  EXPECT_FALSE(interpreter.Feed(std::span(reinterpret_cast<const std::uint8_t*>(more.data()), more.size())));
  const ParseResult result = std::move(interpreter).Finish();
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->offset, 2u);
}

}  // namespace
}  // namespace sw::preview
