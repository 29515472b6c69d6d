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

// The data characters in the order of their check values, 0 to 42.
constexpr std::string_view kCheckValues = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr std::size_t kCheckModulus = 43;
static_assert(kCheckValues.size() == kCheckModulus);

// Full ASCII Code 39: the pair (or the one character) of Code 39 data
// characters that stands for each ASCII code, as the symbology's full-ASCII
// table gives it. $ marks the control codes, % the other punctuation and
// the codes 0 and 127, / the punctuation from "!" to ":", + the small
// letters. Digits, capitals, space, "-" and "." stand for themselves.
constexpr std::array<std::string_view, 128> kFullAscii{{
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
}};

// How a character of the label text shows on the readable line.
char Shown(char character) {
  const auto code = static_cast<unsigned char>(character);
  return code < ' ' || code == 127 ? ' ' : character;
}

}  // namespace

int Code39Value(char character) {
  const std::size_t at = kCheckValues.find(character);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

char Code39CheckCharacter(std::string_view data) {
  std::size_t sum = 0;
  for (const char character : data) {
    const int value = Code39Value(character);
    if (value >= 0) sum += static_cast<std::size_t>(value);
  }
  return kCheckValues[sum % kCheckModulus];
}

std::string_view FullAsciiPair(std::uint8_t character) {
  return character < kFullAscii.size() ? kFullAscii[character] : std::string_view();
}

bool CanEncode(std::uint8_t character, const Code39Options& options) {
  if (options.full_ascii) return character < kFullAscii.size();
  return IsCode39DataChar(character);
}

std::size_t Code39Length(std::string_view text, const Code39Options& options) {
  std::size_t length = options.check_digit == CheckDigit::kNone ? 0 : 1;
  for (const char character : text) {
    length += options.full_ascii ? FullAsciiPair(static_cast<std::uint8_t>(character)).size() : 1;
  }
  return length;
}

bool IsCode39DataChar(std::uint8_t character) {
  return character != '*' && FindPattern(static_cast<char>(character)) != nullptr;
}

std::string_view Code39Elements(char character) {
  for (const Code39Row& row : Code39Table) {
    if (row.Character == character) return row.Elements;
  }
  return {};
}

Code39Symbol EncodeCode39(std::string_view text, const Code39Options& options) {
  Code39Symbol symbol;
  // The slots hold 30 symbol characters: of a longer text only the
  // characters that fit go into the symbol, so the bars and the
  // human-readable line still agree. The jobs keep their texts within them.
  const std::size_t room = kMaxLabelText - (options.check_digit == CheckDigit::kNone ? 0 : 1);
  std::string data;
  std::string shown;
  data.reserve(room);
  for (const char character : text) {
    const std::string_view pair =
        options.full_ascii ? FullAsciiPair(static_cast<std::uint8_t>(character)) : std::string_view(&character, 1);
    // A byte full ASCII has no pair for is carried as itself, as any
    // character without a pattern is.
    const std::string_view carried = pair.empty() ? std::string_view(&character, 1) : pair;
    if (data.size() + carried.size() > room) break;
    data += carried;
    shown += options.full_ascii ? Shown(character) : character;
  }
  if (options.check_digit != CheckDigit::kNone) {
    const char check = Code39CheckCharacter(data);
    data += check;
    if (options.check_digit == CheckDigit::kVisible) shown += check;
  }
  symbol.SymbolText.reserve(data.size() + 2);
  symbol.SymbolText += '*';
  symbol.SymbolText += data;
  symbol.SymbolText += '*';
  symbol.ReadableText = '*' + shown + '*';

  const Code39Pattern* last = nullptr;
  for (std::size_t k = 1; k <= symbol.SymbolText.size(); ++k) {
    if (const Code39Pattern* found = FindPattern(symbol.SymbolText[k - 1])) last = found;
    // The leading "*" has a row, so last is set from slot 1 on.
    symbol.Patterns[k - 1] = *last;
    if (TakesIndentSpace(k)) symbol.ReadableIndent += ' ';
  }
  // A readable text shorter than the symbol (full-ASCII pairs, a hidden
  // check character) is centred under the bars: half a position more for
  // every character it lacks.
  const std::size_t shorter = symbol.SymbolText.size() - symbol.ReadableText.size();
  symbol.ReadableIndent.append(shorter / 2, ' ');
  return symbol;
}

}  // namespace sw
