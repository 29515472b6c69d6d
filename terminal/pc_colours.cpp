/*
 * Computes a terminal look from the attribute's bits alone, keeping no state, so results can be
 * cached.
 */
#include "terminal/pc_colours.h"

#include "terminal/screen_model.h"

namespace sw {

int AnsiColour(int pc_colour) {
  // Swaps bits 0 and 2: 3 (011) becomes 6 (110).
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[pc_colour & 7];
}

TerminalLook LookOfAttribute(std::uint8_t attr, int video_mode, int terminal_colours) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  TerminalLook look;
  look.blink = (attr & 0x80) != 0;
  if (video_mode == kMonochromeMode || terminal_colours < 8) {
    look.reverse = background == 7;
    look.bold = foreground >= 8;
    // Both colours stay -1 here, which MakeLooks turns into pair 0.
    return look;
  }
  // The mask drops the bright bit: 12 gives 1, then 9 below.
  look.foreground = AnsiColour(foreground);
  look.background = AnsiColour(background);
  if (foreground >= 8) {
    if (terminal_colours >= 16) {
      look.foreground += 8;
    } else {
      look.bold = true;
    }
  }
  return look;
}

}  // namespace sw
