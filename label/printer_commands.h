#pragma once
// The commands of an Epson-compatible dot-matrix printer that the program
// sends, as bytes. A distance of n is n/216 inch on a 9-pin printer and
// n/180 inch on a 24-pin one.

#include <string_view>

namespace sw {

// Carriage return, line feed: the channel's line end.
inline constexpr std::string_view kLineEnd{"\r\n", 2};
// ESC "2": line spacing 1/6 inch, the printer's own, on either kind.
inline constexpr std::string_view kSpacingOneSixth{"\x1B\x32", 2};
// ESC "3" 2: line spacing 2/216 inch (2/180 on a 24-pin printer), the
// spacing of a label.
inline constexpr std::string_view kLabelLineSpacing{"\x1B\x33\x02", 3};
// ESC "L" nL nH: the next nL + 256 × nH bytes are columns of 120-dpi 8-dot
// graphics; nL and nH follow.
inline constexpr std::string_view kGraphics8Dot{"\x1B\x4C", 2};
// ESC "J" n: feed the paper n steps at once (n from 1 to 255); the byte n
// follows.
inline constexpr std::string_view kFeed{"\x1B\x4A", 2};
// ESC "$" nL nH: move the head to nL + 256 × nH sixtieths of an inch from
// the left margin, on either kind; nL and nH follow.
inline constexpr std::string_view kAbsolutePosition{"\x1B\x24", 2};
// ESC "J" 19: feed the paper 19/216 inch at once (9-pin).
inline constexpr std::string_view kFeed19{"\x1B\x4A\x13", 3};
// ESC "*" 40 nL nH: the next nL + 256 × nH columns are 24-dot graphics at
// 360 columns per inch, three bytes each, the first for the top 8 pins
// (24-pin); nL and nH follow.
inline constexpr std::string_view kGraphics24Dot{"\x1B\x2A\x28", 3};
// ESC "3" 20: line spacing 20/180 inch, the step between the graphics
// passes of a 24-pin label.
inline constexpr std::string_view kPassLineSpacing24Pin{"\x1B\x33\x14", 3};

// ESC "U" 1: print left to right only, so that the passes of a symbol
// line up; ESC "U" 0 prints in both directions again, as at power-on.
inline constexpr std::string_view kUnidirectionalOn{"\x1B\x55\x01", 3};
inline constexpr std::string_view kUnidirectionalOff{"\x1B\x55\x00", 3};
// ESC "G": double-strike text (each line printed twice); ESC "H" ends it.
inline constexpr std::string_view kDoubleStrikeOn{"\x1B\x47", 2};
inline constexpr std::string_view kDoubleStrikeOff{"\x1B\x48", 2};

}  // namespace sw
