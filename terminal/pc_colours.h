#pragma once
// How a cell's attribute byte looks on a terminal: the PC's sixteen colours
// as ANSI colours, the blink bit as blink, and the monochrome display's rules
// where the terminal has no colours or the screen is in video mode 7.

#include <cstdint>

namespace sw {

// What a terminal is told to show for one attribute. A colour of -1 is the
// terminal's own (monochrome: no colour is set at all).
struct TerminalLook {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TerminalLook&) const = default;
};

// The ANSI colour (0..7) of PC colour 0..7: the PC orders blue first, ANSI red.
int AnsiColour(int pc_colour);

// The look of an attribute (foreground bits 0-3, background 4-6, blink 7) in
// the given video mode on a terminal with `terminal_colours` colours (0 when
// it has none or colours are turned off). With 16 colours or more a bright
// foreground is ANSI 8-15; with 8 it is bold. In mode 7, or without colours,
// a light grey background shows as reverse video and a bright foreground as
// bold.
TerminalLook LookOfAttribute(std::uint8_t attr, int video_mode, int terminal_colours);

}  // namespace sw
