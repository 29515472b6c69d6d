#pragma once
// The paper as a 9-pin printer leaves it: the dots its pins fired and the
// text it printed, at the positions of the printer's own grid. Horizontal
// positions are in graphics columns (1/120 inch) from the left edge, vertical
// ones in the printer's fine steps (1/216 inch) below the first line.

#include <string>
#include <vector>

namespace sw::preview {

inline constexpr int kColumnsPerInch = 120;
inline constexpr int kStepsPerInch = 216;
inline constexpr int kPaperWidthInches = 8;
inline constexpr int kPaperWidthColumns = kPaperWidthInches * kColumnsPerInch;
// Graphics fire the top eight pins, 1/72 inch apart; bit 7 is the top pin.
inline constexpr int kGraphicsPins = 8;
inline constexpr int kPinPitch = 3;
// Text is 10 characters per inch; a draft character is 9 pins, 1/8 inch tall.
inline constexpr int kCharacterWidth = 12;
inline constexpr int kCharacterHeight = 27;
// Line spacing at power-on and after ESC "2": 1/6 inch.
inline constexpr int kDefaultLineSpacing = 36;
// One label of the stock.
inline constexpr int kLabelPitch = kStepsPerInch;

// One fired pin, at the centre of its dot.
struct Dot {
  int x = 0;
  int y = 0;
  bool operator==(const Dot&) const = default;
};

// Characters printed one after another on one line; x is the left edge of
// the first, y the top of the line. Spaces before a run only move the head,
// so a run starts with a visible character and ends with one.
struct TextRun {
  int x = 0;
  int y = 0;
  std::string text;
  bool operator==(const TextRun&) const = default;
};

struct Paper {
  std::vector<Dot> dots;
  std::vector<TextRun> text;  // in the order printed
  // Where the print line stands after the last byte: how far the stream has
  // moved the paper.
  int feed = 0;
};

// The lowest point of the paper that anything reaches, or the feed when
// that is further down: the length of paper the stream uses.
int PaperLength(const Paper& paper);

}  // namespace sw::preview
