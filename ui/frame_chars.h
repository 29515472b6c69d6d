#pragma once
// The characters frames and boxes are drawn with: code page 437's
// box-drawing characters, by frame style (1 single line, 2 double line,
// 3 to 5 the light, medium and dark shades; any other style is blank).

#include <cstdint>

namespace sw {

struct FrameChars {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, vertical, horizontal;
};

inline constexpr FrameChars kSingleLineFrame{218, 191, 192, 217, 179, 196};
inline constexpr FrameChars kDoubleLineFrame{201, 187, 200, 188, 186, 205};
inline constexpr FrameChars kBlankFrame{32, 32, 32, 32, 32, 32};

constexpr FrameChars FrameForStyle(int style) {
  switch (style) {
    case 1: return kSingleLineFrame;
    case 2: return kDoubleLineFrame;
    case 3: return {176, 176, 176, 176, 176, 176};
    case 4: return {177, 177, 177, 177, 177, 177};
    case 5: return {178, 178, 178, 178, 178, 178};
    default: return kBlankFrame;
  }
}

}  // namespace sw
