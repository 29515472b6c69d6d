#pragma once
// Code 39 symbols for the printer's 120-dpi bit-image graphics: the label
// text framed by the start/stop character "*", one 19-column pattern for
// every character of the framed text, and the indent that the label layout
// puts in front of the human-readable line. Nothing here touches the printer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "label/code39_options.h"

namespace sw {

// The four elements every pattern is made of, as graphics columns: 0xFF
// fires all eight pins (black), 0x00 none (white). A wide bar is three narrow
// bars, a wide space two narrow spaces, a narrow space two narrow bars.
inline constexpr std::string_view NarrowBar{"\xFF", 1};
inline constexpr std::string_view WideBar{"\xFF\xFF\xFF", 3};
inline constexpr std::string_view NarrowSpace{"\0\0", 2};
inline constexpr std::string_view WideSpace{"\0\0\0\0", 4};

inline constexpr std::size_t kPatternColumns = 19;
// A symbol holds at most 30 characters, the two "*" included.
inline constexpr std::size_t kMaxSymbolChars = 30;
inline constexpr std::size_t kMaxLabelText = kMaxSymbolChars - 2;

// One character's nine elements in print order, bar first.
using Code39Pattern = std::array<std::uint8_t, kPatternColumns>;

struct Code39Symbol {
  // "*", the Code 39 characters the bars carry, "*": the label text itself,
  // or its full-ASCII pairs, and the check character when one is asked for.
  std::string SymbolText;
  // Slots 1 to 30, kept 0-based: slot k is Patterns[k - 1] and holds the
  // pattern of character k of SymbolText (slot 1 is the leading "*"). Slots
  // past SymbolText.size() are left all white.
  std::array<Code39Pattern, kMaxSymbolChars> Patterns{};
  // Spaces that line the human-readable text up under the bars (0 to 12,
  // a few more when the readable text is shorter than the symbol).
  std::string ReadableIndent;
  // The human-readable line: "*", the label text as given (with the check
  // character when it is visible), "*". The same as SymbolText unless
  // full ASCII or a hidden check character is asked for. A control
  // character shows as a space, so that none reaches the printer.
  std::string ReadableText;
};

// True for the 43 data characters a symbol can carry: every character of
// the table but the start/stop "*".
bool IsCode39DataChar(std::uint8_t character);

// The nine elements of a character's pattern in print order, bar first, N
// narrow and W wide; empty for a character the symbology has no pattern
// for. "*" has one: the start/stop character.
std::string_view Code39Elements(char character);

// The value of a data character in the modulo-43 check: 0-9 for the digits,
// 10-35 for A-Z, then 36-42 for - . space $ / + %; -1 for any other.
int Code39Value(char character);

// The modulo-43 check character of the data characters `data`.
char Code39CheckCharacter(std::string_view data);

// The one or two Code 39 data characters that carry an ASCII character in
// full ASCII ("a" is "+A", "_" is "%O", "A" is "A"); empty above 127.
std::string_view FullAsciiPair(std::uint8_t character);

// True when a label text may hold the character under the options: one of
// the 43 data characters, or with full ASCII any from 0 to 127.
bool CanEncode(std::uint8_t character, const Code39Options& options);

// How many Code 39 data characters the text needs under the options: its
// full-ASCII pairs or its characters, and one for a check character. A
// label holds kMaxLabelText of them.
std::size_t Code39Length(std::string_view text, const Code39Options& options);

// Encodes a label text that needs at most 28 data characters. A character
// that has no Code 39 pattern gets the pattern of the nearest character
// before it that has one (at least the leading "*"), while SymbolText keeps
// it as typed. Of a longer text only as many characters as fit go into the
// symbol (and the check character is computed over them).
Code39Symbol EncodeCode39(std::string_view text, const Code39Options& options = {});

}  // namespace sw
