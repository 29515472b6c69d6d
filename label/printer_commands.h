#pragma once
// The commands of an Epson-compatible dot-matrix printer that the program
// sends, as bytes. Distances are in 1/216 inch on a 9-pin printer.

#include <string_view>

namespace sw {

// Carriage return, line feed: the channel's line end.
inline constexpr std::string_view kLineEnd{"\r\n", 2};
// ESC "2": line spacing 1/6 inch, the printer's own.
inline constexpr std::string_view kSpacingOneSixth{"\x1B\x32", 2};
// ESC "3" 2: line spacing 2/216 inch, the spacing of a label.
inline constexpr std::string_view kLabelLineSpacing{"\x1B\x33\x02", 3};
// ESC "L" 21 0: the next 21 bytes are columns of 120-dpi graphics.
inline constexpr std::string_view kCellGraphics{"\x1B\x4C\x15\x00", 4};
// ESC "J" 19: feed the paper 19/216 inch at once.
inline constexpr std::string_view kFeed19{"\x1B\x4A\x13", 3};

}  // namespace sw
