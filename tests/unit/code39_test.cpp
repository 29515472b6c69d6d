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

}  // namespace
}  // namespace sw
