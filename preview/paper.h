#pragma once
// The paper as a dot-matrix printer leaves it: the dots its pins fired and
// the text it printed, at the positions of its head's own grid, across from
// the left edge and down from the first line.

#include <string>
#include <vector>

namespace sw::preview {

// The two kinds of Epson-compatible print head a stream can be meant for.
enum class PinKind { kNine = 9, kTwentyFour = 24 };

// What the head and its grid are: the units of the paper's positions and
// the size of what the head puts on it.
struct PrintHead {
  PinKind pins = PinKind::kNine;
  int columns_per_inch = 0;      // the horizontal unit
  int steps_per_inch = 0;        // the vertical unit, that of ESC "3" n and ESC "J" n
  int character_width = 0;       // in columns: 10 characters per inch
  int character_height = 0;      // in steps: a draft character is as tall as the head
  int default_line_spacing = 0;  // in steps: 1/6 inch, at power-on and after ESC "2"
  double dot_diameter_mm = 0;    // what one pin leaves through the ribbon
};

inline constexpr int kPaperWidthInches = 8;

// A 9-pin head: the paper moves in 1/216 inch and graphics columns are
// 1/120 inch wide; a character is its 9 pins 1/72 inch apart, 1/8 inch
// tall; its dots are about 0.3 mm across.
inline constexpr PrintHead kNinePinHead{.pins = PinKind::kNine,
                                        .columns_per_inch = 120,
                                        .steps_per_inch = 216,
                                        .character_width = 12,
                                        .character_height = 27,
                                        .default_line_spacing = 36,
                                        .dot_diameter_mm = 0.3};
// A 24-pin head: the paper moves in 1/180 inch and graphics come at 60 to
// 360 columns per inch, so the grid across is 1/720 inch; a character is
// 24 pins 1/180 inch apart; the thinner pins leave dots of about 0.2 mm.
inline constexpr PrintHead kTwentyFourPinHead{.pins = PinKind::kTwentyFour,
                                              .columns_per_inch = 720,
                                              .steps_per_inch = 180,
                                              .character_width = 72,
                                              .character_height = 24,
                                              .default_line_spacing = 30,
                                              .dot_diameter_mm = 0.2};

// One label of the stock on a 9-pin stream's paper.
inline constexpr int kLabelPitch = kNinePinHead.steps_per_inch;

// The head of a printer with that many pins.
constexpr const PrintHead& HeadFor(PinKind pins) {
  return pins == PinKind::kTwentyFour ? kTwentyFourPinHead : kNinePinHead;
}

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
  PinKind pins = PinKind::kNine;  // whose grid the positions are on
  std::vector<Dot> dots;
  std::vector<TextRun> text;  // in the order printed
  // Where the print line stands after the last byte: how far the stream has
  // moved the paper.
  int feed = 0;
};

// The width of the 8-inch paper in the head's columns.
int PaperWidthColumns(const PrintHead& head);

// The lowest point of the paper that anything reaches, or the feed when
// that is further down: the length of paper the stream uses.
int PaperLength(const Paper& paper);

}  // namespace sw::preview
