#pragma once
// How a cell's attribute byte looks on a terminal: the PC's sixteen colours
// as ANSI colours, the blink bit as blink, and the monochrome display's rules
// where the terminal has no colours or the screen is in video mode 7.

#include <cstdint>

namespace sw {

// The names of the PC's colours and attributes: every colour a screen sets
// is one of these.
namespace pc {

// The PC text display's sixteen colours, as SetForeground takes them; a
// background is one of the first eight.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// Added to a foreground colour: the text blinks (light red blinking is 140).
inline constexpr int kBlink = 128;
// Added to a dark colour: its light counterpart (cyan 3 becomes light red
// 12 only by the PC's numbering, which the job screens' titles rely on).
inline constexpr int kIntensity = 8;

// The attribute byte of a foreground and a background colour: foreground
// in bits 0-3, background in bits 4-6, blink in bit 7.
constexpr std::uint8_t Attr(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x07) << 4) | (foreground & 0x0F));
}

// What SetForeground and SetBackground take to give an attribute back:
// its foreground with the blink, and its background.
constexpr int ForegroundOf(std::uint8_t attr) { return (attr & 0x0F) | (attr & kBlink); }
constexpr int BackgroundOf(std::uint8_t attr) { return (attr >> 4) & 0x07; }

}  // namespace pc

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
