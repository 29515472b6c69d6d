#pragma once
// The glyphs of the PC's character set, code page 437: what each of the 256
// cell bytes looks like, as a Unicode character for a UTF-8 terminal and as a
// close printable ASCII character for any other. Neither is ever a control
// character, so a cell can never act on the terminal.

#include <cstdint>

namespace sw {

// The glyph of a cell byte (0 and 32 are blanks, 1-31 and 127 their symbols).
char32_t Cp437ToUnicode(std::uint8_t code);
// A printable ASCII stand-in (32..126) for the same glyph: "+ - | =" for the
// box frames, "#" for blocks and shades, base letters for accented ones.
char Cp437ToAscii(std::uint8_t code);
// The code (128..255) of a typed character outside ASCII, or -1 when code
// page 437 has no such character. Never maps onto the control range, so no
// typed symbol can act as Enter, Esc or a Ctrl key.
int UnicodeToCp437(char32_t character);

}  // namespace sw
