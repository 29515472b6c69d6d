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
  // "*", the label text, "*".
  std::string SymbolText;
  // Slots 1 to 30, kept 0-based: slot k is Patterns[k - 1] and holds the
  // pattern of character k of SymbolText (slot 1 is the leading "*"). Slots
  // past SymbolText.size() are left all white.
  std::array<Code39Pattern, kMaxSymbolChars> Patterns{};
  // Spaces that line the human-readable text up under the bars (0 to 12).
  std::string ReadableIndent;
};

// True for the 43 data characters a symbol can carry: every character of
// the table but the start/stop "*".
bool IsCode39DataChar(std::uint8_t character);

// The nine elements of a character's pattern in print order, bar first, N
// narrow and W wide; empty for a character the symbology has no pattern
// for. "*" has one: the start/stop character.
std::string_view Code39Elements(char character);

// Encodes a label text of 0 to 28 characters. A character that has no Code
// 39 pattern gets the pattern of the nearest character before it that has
// one (at least the leading "*"), while SymbolText keeps it as typed. A
// longer text is cut to its first 28 characters.
Code39Symbol EncodeCode39(std::string_view text);

}  // namespace sw
