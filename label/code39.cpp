#include "label/code39.h"

namespace sw {
namespace {

// A character and its nine elements in print order (bar, space, bar, ...,
// bar), N narrow and W wide.
struct Code39Row {
  char Character;
  std::string_view Elements;
};

// The bar/space patterns of the Code 39 symbology: the 43 data characters and
// the start/stop character "*". Letters are upper case only; no other
// character has a row.
constexpr std::array<Code39Row, 44> Code39Table{{
    {'1', "WNNWNNNNW"}, {'2', "NNWWNNNNW"}, {'3', "WNWWNNNNN"}, {'4', "NNNWWNNNW"}, {'5', "WNNWWNNNN"},
    {'6', "NNWWWNNNN"}, {'7', "NNNWNNWNW"}, {'8', "WNNWNNWNN"}, {'9', "NNWWNNWNN"}, {'0', "NNNWWNWNN"},
    {'A', "WNNNNWNNW"}, {'B', "NNWNNWNNW"}, {'C', "WNWNNWNNN"}, {'D', "NNNNWWNNW"}, {'E', "WNNNWWNNN"},
    {'F', "NNWNWWNNN"}, {'G', "NNNNNWWNW"}, {'H', "WNNNNWWNN"}, {'I', "NNWNNWWNN"}, {'J', "NNNNWWWNN"},
    {'K', "WNNNNNNWW"}, {'L', "NNWNNNNWW"}, {'M', "WNWNNNNWN"}, {'N', "NNNNWNNWW"}, {'O', "WNNNWNNWN"},
    {'P', "NNWNWNNWN"}, {'Q', "NNNNNNWWW"}, {'R', "WNNNNNWWN"}, {'S', "NNWNNNWWN"}, {'T', "NNNNWNWWN"},
    {'U', "WWNNNNNNW"}, {'V', "NWWNNNNNW"}, {'W', "WWWNNNNNN"}, {'X', "NWNNWNNNW"}, {'Y', "WWNNWNNNN"},
    {'Z', "NWWNWNNNN"}, {'-', "NWNNNNWNW"}, {'.', "WWNNNNWNN"}, {' ', "NWWNNNWNN"}, {'*', "NWNNWNWNN"},
    {'$', "NWNWNWNNN"}, {'/', "NWNWNNNWN"}, {'+', "NWNNNWNWN"}, {'%', "NNNWNWNWN"},
}};

constexpr std::string_view ElementColumns(std::size_t position, char width) {
  const bool bar = position % 2 == 0;
  if (bar) return width == 'W' ? WideBar : NarrowBar;
  return width == 'W' ? WideSpace : NarrowSpace;
}

// Every row names nine N/W elements that come to exactly 19 columns.
constexpr bool EveryRowIsOnePattern() {
  for (const Code39Row& row : Code39Table) {
    if (row.Elements.size() != 9) return false;
    std::size_t columns = 0;
    for (std::size_t i = 0; i < row.Elements.size(); ++i) {
      if (row.Elements[i] != 'N' && row.Elements[i] != 'W') return false;
      columns += ElementColumns(i, row.Elements[i]).size();
    }
    if (columns != kPatternColumns) return false;
  }
  return true;
}
static_assert(EveryRowIsOnePattern(), "a Code 39 row is not nine elements of 19 columns");

constexpr Code39Pattern BuildPattern(const Code39Row& row) {
  Code39Pattern pattern{};
  std::size_t column = 0;
  for (std::size_t i = 0; i < row.Elements.size(); ++i) {
    for (const char byte : ElementColumns(i, row.Elements[i])) {
      pattern[column++] = static_cast<std::uint8_t>(byte);
    }
  }
  return pattern;
}

// The patterns of the table's rows, built once when the program is compiled.
constexpr std::array<Code39Pattern, Code39Table.size()> kCode39Patterns = [] {
  std::array<Code39Pattern, Code39Table.size()> patterns{};
  for (std::size_t i = 0; i < Code39Table.size(); ++i) patterns[i] = BuildPattern(Code39Table[i]);
  return patterns;
}();

const Code39Pattern* FindPattern(char character) {
  for (std::size_t i = 0; i < Code39Table.size(); ++i) {
    if (Code39Table[i].Character == character) return &kCode39Patterns[i];
  }
  return nullptr;
}

// One indent space for every odd k from 3 on, but none for 15 and 25.
bool TakesIndentSpace(std::size_t k) { return k % 2 == 1 && k > 2 && k != 15 && k != 25; }

}  // namespace

bool IsCode39DataChar(std::uint8_t character) {
  return character != '*' && FindPattern(static_cast<char>(character)) != nullptr;
}

std::string_view Code39Elements(char character) {
  for (const Code39Row& row : Code39Table) {
    if (row.Character == character) return row.Elements;
  }
  return {};
}

Code39Symbol EncodeCode39(std::string_view text) {
  Code39Symbol symbol;
  // The slots hold 30 symbol characters: of a longer text only the first 28
  // go into the symbol, so the bars and the human-readable line still agree.
  // The jobs keep their texts within 28 characters.
  const std::string_view taken = text.substr(0, kMaxLabelText);
  symbol.SymbolText.reserve(taken.size() + 2);
  symbol.SymbolText += '*';
  symbol.SymbolText += taken;
  symbol.SymbolText += '*';

  const Code39Pattern* last = nullptr;
  for (std::size_t k = 1; k <= symbol.SymbolText.size(); ++k) {
    if (const Code39Pattern* found = FindPattern(symbol.SymbolText[k - 1])) last = found;
    // The leading "*" has a row, so last is set from slot 1 on.
    symbol.Patterns[k - 1] = *last;
    if (TakesIndentSpace(k)) symbol.ReadableIndent += ' ';
  }
  return symbol;
}

}  // namespace sw
