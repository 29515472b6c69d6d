#include "label/code39.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace sw {
namespace {

// Each pattern drawn as its 19 graphics columns: '#' black (FF), '.' white (00).
struct PatternRow {
  char character;
  std::string_view columns;
};

constexpr std::array<PatternRow, 44> kPatterns{{
    {'1', "###..#....#..#..###"},  // WNNWNNNNW
    {'2', "#..###....#..#..###"},  // NNWWNNNNW
    {'3', "###..###....#..#..#"},  // WNWWNNNNN
    {'4', "#..#....###..#..###"},  // NNNWWNNNW
    {'5', "###..#....###..#..#"},  // WNNWWNNNN
    {'6', "#..###....###..#..#"},  // NNWWWNNNN
    {'7', "#..#....#..###..###"},  // NNNWNNWNW
    {'8', "###..#....#..###..#"},  // WNNWNNWNN
    {'9', "#..###....#..###..#"},  // NNWWNNWNN
    {'0', "#..#....###..###..#"},  // NNNWWNWNN
    {'A', "###..#..#....#..###"},  // WNNNNWNNW
    {'B', "#..###..#....#..###"},  // NNWNNWNNW
    {'C', "###..###..#....#..#"},  // WNWNNWNNN
    {'D', "#..#..###....#..###"},  // NNNNWWNNW
    {'E', "###..#..###....#..#"},  // WNNNWWNNN
    {'F', "#..###..###....#..#"},  // NNWNWWNNN
    {'G', "#..#..#....###..###"},  // NNNNNWWNW
    {'H', "###..#..#....###..#"},  // WNNNNWWNN
    {'I', "#..###..#....###..#"},  // NNWNNWWNN
    {'J', "#..#..###....###..#"},  // NNNNWWWNN
    {'K', "###..#..#..#....###"},  // WNNNNNNWW
    {'L', "#..###..#..#....###"},  // NNWNNNNWW
    {'M', "###..###..#..#....#"},  // WNWNNNNWN
    {'N', "#..#..###..#....###"},  // NNNNWNNWW
    {'O', "###..#..###..#....#"},  // WNNNWNNWN
    {'P', "#..###..###..#....#"},  // NNWNWNNWN
    {'Q', "#..#..#..###....###"},  // NNNNNNWWW
    {'R', "###..#..#..###....#"},  // WNNNNNWWN
    {'S', "#..###..#..###....#"},  // NNWNNNWWN
    {'T', "#..#..###..###....#"},  // NNNNWNWWN
    {'U', "###....#..#..#..###"},  // WWNNNNNNW
    {'V', "#....###..#..#..###"},  // NWWNNNNNW
    {'W', "###....###..#..#..#"},  // WWWNNNNNN
    {'X', "#....#..###..#..###"},  // NWNNWNNNW
    {'Y', "###....#..###..#..#"},  // WWNNWNNNN
    {'Z', "#....###..###..#..#"},  // NWWNWNNNN
    {'-', "#....#..#..###..###"},  // NWNNNNWNW
    {'.', "###....#..#..###..#"},  // WWNNNNWNN
    {' ', "#....###..#..###..#"},  // NWWNNNWNN
    {'*', "#....#..###..###..#"},  // NWNNWNWNN
    {'$', "#....#....#....#..#"},  // NWNWNWNNN
    {'/', "#....#....#..#....#"},  // NWNWNNNWN
    {'+', "#....#..#....#....#"},  // NWNNNWNWN
    {'%', "#..#....#....#....#"},  // NNNWNWNWN
}};

Code39Pattern Columns(std::string_view art) {
  Code39Pattern pattern{};
  for (std::size_t i = 0; i < pattern.size() && i < art.size(); ++i) pattern[i] = art[i] == '#' ? 0xFF : 0x00;
  return pattern;
}

Code39Pattern PatternOf(char character) {
  for (const PatternRow& row : kPatterns) {
    if (row.character == character) return Columns(row.columns);
  }
  ADD_FAILURE() << "no pattern for " << character;
  return {};
}

TEST(Code39Encoder, EveryCharacterOfTheTableGetsItsPattern) {
  for (const PatternRow& row : kPatterns) {
    SCOPED_TRACE(std::string("character '") + row.character + "'");
    ASSERT_EQ(row.columns.size(), kPatternColumns);
    const Code39Symbol symbol = EncodeCode39(std::string(1, row.character));
    EXPECT_EQ(symbol.SymbolText, std::string("*") + row.character + "*");
    EXPECT_EQ(symbol.Patterns[1], Columns(row.columns));
  }
}

TEST(Code39Encoder, WorkedPatternOfA) {
  const Code39Pattern expected{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00,
                               0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(EncodeCode39("A").Patterns[1], expected);
}

TEST(Code39Encoder, IndentLengthFollowsTheNumberOfSymbolCharacters) {
  // Index n - 2 for n = 2 .. 30 symbol characters.
  constexpr std::array<std::size_t, 29> kIndent{0, 1, 1, 2, 2, 3, 3,  4,  4,  5,  5,  6,  6,  6, 6,
                                                7, 7, 8, 8, 9, 9, 10, 10, 10, 10, 11, 11, 12, 12};
  for (std::size_t n = 2; n <= 30; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const Code39Symbol symbol = EncodeCode39(std::string(n - 2, '7'));
    ASSERT_EQ(symbol.SymbolText.size(), n);
    EXPECT_EQ(symbol.ReadableIndent, std::string(kIndent[n - 2], ' '));
  }
}

TEST(Code39Encoder, EmptyTextIsTheTwoStartStopCharacters) {
  const Code39Symbol symbol = EncodeCode39("");
  EXPECT_EQ(symbol.SymbolText, "**");
  EXPECT_EQ(symbol.Patterns[0], PatternOf('*'));
  EXPECT_EQ(symbol.Patterns[1], PatternOf('*'));
  EXPECT_EQ(symbol.Patterns[2], Code39Pattern{});
  EXPECT_EQ(symbol.ReadableIndent, "");
}

TEST(Code39Encoder, SlotsFollowTheFramedText) {
  struct Case {
    std::string_view text;
    std::string_view symbol_text;
    std::string_view slot_characters;  // whose pattern each slot holds
    std::size_t indent;
  };
  const Case cases[] = {
      {"123", "*123*", "*123*", 2},
      {"A*B", "*A*B*", "*A*B*", 2},  // "*" inside a text is the start/stop pattern
      // Without a row, a slot takes the pattern of the nearest earlier one.
      {"A!B", "*A!B*", "*AAB*", 2},
      {"!#A", "*!#A*", "***A*", 2},
      {"q", "*q*", "***", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Code39Symbol symbol = EncodeCode39(c.text);
    EXPECT_EQ(symbol.SymbolText, c.symbol_text);
    for (std::size_t k = 0; k < c.slot_characters.size(); ++k) {
      EXPECT_EQ(symbol.Patterns[k], PatternOf(c.slot_characters[k])) << "slot " << k + 1;
    }
    EXPECT_EQ(symbol.Patterns[c.slot_characters.size()], Code39Pattern{});
    EXPECT_EQ(symbol.ReadableIndent.size(), c.indent);
  }
}

TEST(Code39Encoder, TextOverTwentyEightCharactersKeepsItsFirstTwentyEight) {
  const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
  const Code39Symbol symbol = EncodeCode39(text);
  EXPECT_EQ(symbol.SymbolText, "*" + text.substr(0, 28) + "*");
  EXPECT_EQ(symbol.Patterns[28], PatternOf('1'));
  EXPECT_EQ(symbol.Patterns[29], PatternOf('*'));
  EXPECT_EQ(symbol.ReadableIndent.size(), 12u);
}

// Texts and their modulo-43 check characters, among them every one of the
// seven that are not a digit or a letter.
struct CheckCase {
  std::string_view text;
  char check;
};
constexpr CheckCase kCheckCases[] = {
    {"CODE39", 'W'},     {"0", '0'},          {"A", 'A'},          {"Z", 'Z'},
    {"ABC", 'X'},        {"A1", 'B'},         {"PART-0042", '4'},  {"BIN 7/C", 'K'},
    {"0123456789", '2'}, {"MCN 4721", 'N'},   {"TEST 1", 'A'},     {"X.Y", 'I'},
    {"+/-", 'V'},        {"Z1", '-'},         {"HELLO WORLD", '.'}, {"Z3", ' '},
    {"$", '$'},          {"Z5", '/'},         {"W9", '+'},         {"%%", '+'},
    {"Z7", '%'},         {"Z4", '$'},         {"Z2", '.'},         {"-", '-'},
    {"12345678901234567890123456", 'P'},
};

TEST(Code39CheckCharacter, IsTheSumOfTheValuesModulo43) {
  for (const CheckCase& c : kCheckCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Code39CheckCharacter(c.text), c.check);
  }
  EXPECT_EQ(Code39Value('0'), 0);
  EXPECT_EQ(Code39Value('Z'), 35);
  EXPECT_EQ(Code39Value('%'), 42);
  EXPECT_EQ(Code39Value('*'), -1);
  EXPECT_EQ(Code39Value('a'), -1);
}

TEST(Code39CheckCharacter, GoesInsideTheStarsShownOrHidden) {
  const Code39Options visible{CheckDigit::kVisible, false};
  const Code39Options hidden{CheckDigit::kHidden, false};
  const Code39Symbol shown = EncodeCode39("CODE39", visible);
  EXPECT_EQ(shown.SymbolText, "*CODE39W*");
  EXPECT_EQ(shown.ReadableText, "*CODE39W*");
  EXPECT_EQ(shown.Patterns[7], PatternOf('W'));
  EXPECT_EQ(shown.Patterns[8], PatternOf('*'));
  const Code39Symbol kept = EncodeCode39("CODE39", hidden);
  EXPECT_EQ(kept.SymbolText, "*CODE39W*");
  EXPECT_EQ(kept.ReadableText, "*CODE39*");
  // An empty text has a check character too.
  EXPECT_EQ(EncodeCode39("", visible).SymbolText, "*0*");
  // The check character takes one of the 28 places: of a longer text the
  // first 27 characters go in, and it is computed over them.
  const std::string long_text(30, '1');
  const Code39Symbol cut = EncodeCode39(long_text, visible);
  EXPECT_EQ(cut.SymbolText, "*" + std::string(27, '1') + "R*");  // 27 mod 43 is R
  EXPECT_EQ(Code39Length(std::string(27, '1'), visible), 28u);
}

TEST(Code39FullAscii, EveryCodeHasItsStandardPair) {
  struct Case {
    std::uint8_t code;
    std::string_view pair;
  };
  const Case cases[] = {
      {0, "%U"},   {1, "$A"},   {9, "$I"},   {13, "$M"},  {26, "$Z"},  {27, "%A"},  {31, "%E"},
      {' ', " "},  {'!', "/A"}, {'"', "/B"}, {'#', "/C"}, {'$', "/D"}, {'%', "/E"}, {'&', "/F"},
      {'*', "/J"}, {'+', "/K"}, {',', "/L"}, {'-', "-"},  {'.', "."},  {'/', "/O"}, {'0', "0"},
      {'9', "9"},  {':', "/Z"}, {';', "%F"}, {'?', "%J"}, {'@', "%V"}, {'A', "A"},  {'Z', "Z"},
      {'[', "%K"}, {'\\', "%L"}, {']', "%M"}, {'^', "%N"}, {'_', "%O"}, {'`', "%W"}, {'a', "+A"},
      {'z', "+Z"}, {'{', "%P"}, {'|', "%Q"}, {'}', "%R"}, {'~', "%S"}, {127, "%T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    EXPECT_EQ(FullAsciiPair(c.code), c.pair);
  }
  EXPECT_EQ(FullAsciiPair(128), "");
  // Every pair is made of data characters only.
  for (int code = 0; code < 128; ++code) {
    for (const char c : FullAsciiPair(static_cast<std::uint8_t>(code))) {
      EXPECT_TRUE(IsCode39DataChar(static_cast<std::uint8_t>(c))) << code;
    }
  }
}

TEST(Code39FullAscii, TheBarsCarryThePairsAndTheReadableLineTheText) {
  const Code39Options full{CheckDigit::kNone, true};
  const Code39Symbol symbol = EncodeCode39("a_1", full);
  EXPECT_EQ(symbol.SymbolText, "*+A%O1*");
  EXPECT_EQ(symbol.ReadableText, "*a_1*");
  EXPECT_EQ(symbol.Patterns[1], PatternOf('+'));
  EXPECT_EQ(symbol.Patterns[2], PatternOf('A'));
  // Seven symbol characters give an indent of 3; the readable line is two
  // shorter, so one more space centres it under the bars.
  EXPECT_EQ(symbol.ReadableIndent, std::string(4, ' '));
  // A control character is carried in the bars and shown as a space.
  EXPECT_EQ(EncodeCode39("A\tB", full).SymbolText, "*A$IB*");
  EXPECT_EQ(EncodeCode39("A\tB", full).ReadableText, "*A B*");
  // The check character goes over the pairs: +A%O1 is 41 + 10 + 42 + 24 + 1.
  const Code39Symbol checked = EncodeCode39("a_1", {CheckDigit::kVisible, true});
  EXPECT_EQ(checked.SymbolText, "*+A%O1" + std::string(1, Code39CheckCharacter("+A%O1")) + "*");
  EXPECT_EQ(checked.ReadableText, "*a_1" + std::string(1, Code39CheckCharacter("+A%O1")) + "*");
  // What fits: 14 small letters are 28 characters, the 15th is left out.
  EXPECT_EQ(Code39Length(std::string(14, 'a'), full), 28u);
  EXPECT_EQ(EncodeCode39(std::string(15, 'a'), full).SymbolText.size(), 30u);
}

TEST(Code39Options, TheirWords) {
  EXPECT_EQ(ParseCheckDigit("visible"), CheckDigit::kVisible);
  EXPECT_EQ(ParseCheckDigit("hidden"), CheckDigit::kHidden);
  EXPECT_EQ(ParseCheckDigit("none"), CheckDigit::kNone);
  EXPECT_EQ(ParseCheckDigit("Visible"), std::nullopt);
  EXPECT_EQ(CheckDigitWord(CheckDigit::kHidden), "hidden");
  EXPECT_EQ(ParseFullAscii("yes"), true);
  EXPECT_EQ(ParseFullAscii("no"), false);
  EXPECT_EQ(ParseFullAscii("1"), std::nullopt);
}

}  // namespace
}  // namespace sw
