// PC attributes as terminal colours and attributes.

#include <gtest/gtest.h>

#include "terminal/pc_colours.h"
#include "terminal/screen_model.h"

namespace sw {
namespace {

TEST(TerminalColours, PcColourOrderToAnsi) {
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(AnsiColour(pc), expected[pc]) << pc;
}

struct LookCase {
  std::uint8_t attr;
  int mode;
  int colours;
  TerminalLook look;
};

// TerminalLook: foreground, background, bold, blink, reverse.
const LookCase kLooks[] = {
    {0x1F, kColourTextMode, 16, {15, 4, false, false, false}},  // white on blue
    {0x1F, kColourTextMode, 8, {7, 4, true, false, false}},     // bright as bold
    {0x07, kColourTextMode, 256, {7, 0, false, false, false}},
    {0x4F, kColourTextMode, 16, {15, 1, false, false, false}},  // white on red
    {0x03, kColourTextMode, 16, {6, 0, false, false, false}},   // cyan
    {0x0C, kColourTextMode, 16, {9, 0, false, false, false}},   // light red
    {0x0C, kColourTextMode, 8, {1, 0, true, false, false}},
    {0x9E, kColourTextMode, 16, {11, 4, false, true, false}},   // blinking yellow on blue
    {0x20, kColourTextMode, 16, {0, 2, false, false, false}},   // black on green
    {0x60, kColourTextMode, 16, {0, 3, false, false, false}},   // brown background
    {0x70, kMonochromeMode, 16, {-1, -1, false, false, true}},  // light grey background: reverse
    {0x0F, kMonochromeMode, 16, {-1, -1, true, false, false}},  // bright: bold
    {0x07, kMonochromeMode, 16, {-1, -1, false, false, false}},
    {0xF0, kMonochromeMode, 16, {-1, -1, false, true, true}},
    {0x1F, kMonochromeMode, 16, {-1, -1, true, false, false}},  // other backgrounds are black
    {0x70, kColourTextMode, 0, {-1, -1, false, false, true}},   // no colours: monochrome rules
};

TEST(TerminalColours, LookOfAttribute) {
  for (const LookCase& c : kLooks) {
    const TerminalLook look = LookOfAttribute(c.attr, c.mode, c.colours);
    EXPECT_EQ(look, c.look) << "attr " << int(c.attr) << " mode " << c.mode << " colours " << c.colours
                            << ": got fg " << look.foreground << " bg " << look.background << " bold "
                            << look.bold << " blink " << look.blink << " reverse " << look.reverse;
  }
}

}  // namespace
}  // namespace sw
