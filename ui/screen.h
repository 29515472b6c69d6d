#pragma once
// What the screen code shares: the console it draws on, the open pop-ups,
// and the few values the screens hand to one another. One of these is made
// for the program and handed down to every screen.

#include <cstdint>

#include "terminal/console.h"
#include "terminal/pc_colours.h"
#include "ui/popup_stack.h"

namespace sw {

// The EntryStatus of a field or prompt the user left with Esc: the job is
// to be abandoned.
inline constexpr std::int16_t EntryCancelled = 32767;
// The two cursor shapes the screens switch between.
inline constexpr std::uint16_t NormalCursor = 0x0607;
inline constexpr std::uint16_t HiddenCursor = 0x2000;
// The visible cursor of the monochrome display: a block at the bottom.
inline constexpr std::uint16_t MonochromeCursor = 0x0C0D;

struct Screen {
  explicit Screen(Console& console_) : console(console_) {}

  Console& console;
  PopupStack popups;
  // How the last field, prompt or printer check ended.
  std::int16_t EntryStatus = 0;
  // The attribute of the job-screen frame; titles use FrameAttr + 9.
  std::uint8_t FrameAttr = pc::Attr(pc::kCyan, pc::kBlack);
  // Set at start-up from the video mode: the status bar and the key legend
  // have colours of their own on a colour display.
  bool ColourDisplay = false;
  // While on, the text entry field strips leading zeros when it ends.
  bool NumericMode = false;
};

// Titles and highlighted key words on the job screens are FrameAttr + 9:
// light red on black for the cyan frame.
inline constexpr int kFrameTitleStep = 9;
inline std::uint8_t FrameTitleAttr(const Screen& screen) {
  return static_cast<std::uint8_t>(screen.FrameAttr + kFrameTitleStep);
}

}  // namespace sw
