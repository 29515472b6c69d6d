#include "label/label_layout.h"

#include <array>

#include "label/code39.h"
#include "label/printer_commands.h"

namespace sw {
namespace {

// A cell is the 19-column pattern and a narrow space as the gap: 21 columns,
// the count that ESC "L" announces; the 24-pin cell has three columns to
// each of them.
constexpr std::size_t kCellColumns = kPatternColumns + NarrowSpace.size();
static_assert(kCellColumns == 0x15 && kCellGraphics[2] == kCellColumns);
constexpr std::size_t kColumnsPer24PinColumn = 3;
static_assert(kCellGraphics24Pin[3] == kColumnsPer24PinColumn * kCellColumns);

constexpr std::size_t kHeaderWidth = 34;

// The margin is 5 spaces and these extra ones for texts of 0 to 10
// characters; longer texts get the bare 5.
constexpr std::size_t kBaseMargin = 5;
constexpr std::array<std::size_t, 11> kExtraMargin{0, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1};

// Both kinds lay a label out at ESC "3" 2: a line end moves the paper two of
// the printer's units.
constexpr int kLabelSpacing = 2;

// 9-pin, in 1/216 inch. The header's line end and 15 more put the first
// pass at 32. Eight passes of 8 pins 3/216 apart come in pairs, the second
// 2 below the first (a line end), the pairs 25 apart (ESC "J" 19 and two
// line ends): the last pass at 109, its last pin at 130. ESC "3" 2 with a
// line end and one line end more put the readable line at 136; its own
// line end ends the label at 138.
constexpr int kNinePinInch = 216;
constexpr int kNinePinLinesBelowHeader = 15;
constexpr int kNinePinPasses = 8;
constexpr int kNinePinPairFeed = 19;
constexpr int kNinePinLinesAboveText = 2;  // the first one after ESC "3" 2
static_assert(kFeed19[2] == kNinePinPairFeed);

// 24-pin, in 1/180 inch: every part where the 9-pin label has it (its
// places times 180/216), at the nearest place line ends can reach.
// - First pass: the 9-pin one is at 32/216 = 26.7/180; the header's line
//   end and 12 more give 26.
// - Passes: 24 pins 1/180 apart cover 24/180 each. The 9-pin bars reach
//   130/216 = 108.3/180: three passes (72/180) fall short, so four, spaced
//   20 apart with ESC "3" 20 (at 26, 46, 66 and 86), each overlapping the
//   next by 4 dots, the last pin at 109. A step of 21 would put it at 112,
//   0.02 inch too low.
// - Readable line: the 9-pin one is at 136/216 = 113.3/180. From 106 after
//   the last pass, ESC "3" 2 with a line end and three line ends more give
//   114, 5/180 inch below the last pin as the 9-pin line is 6/216 below
//   its own (0.028 inch both).
// Its line end ends the label at 116.
constexpr int kTwentyFourPinInch = 180;
constexpr int kTwentyFourPinLinesBelowHeader = 12;
constexpr int kTwentyFourPinPasses = 4;
constexpr int kTwentyFourPinPassStep = 20;
constexpr int kTwentyFourPinLinesAboveText = 4;  // the first one after ESC "3" 2
static_assert(kPassLineSpacing24Pin[2] == kTwentyFourPinPassStep);
// No gap between passes: a step no longer than the 24 pins.
static_assert(kTwentyFourPinPassStep <= 24);

// The paper a label moves, header to the readable line's line end.
constexpr int kNinePinLabelFeed = kLabelSpacing * (1 + kNinePinLinesBelowHeader) +
                                  kNinePinPasses / 2 * (kNinePinPairFeed + 3 * kLabelSpacing) +
                                  kLabelSpacing * (kNinePinLinesAboveText + 1);
constexpr int kTwentyFourPinLabelFeed = kLabelSpacing * (1 + kTwentyFourPinLinesBelowHeader) +
                                        kTwentyFourPinPasses * kTwentyFourPinPassStep +
                                        kLabelSpacing * (kTwentyFourPinLinesAboveText + 1);
static_assert(kNinePinLabelFeed == 138 && kTwentyFourPinLabelFeed == 116);
// The rest of the inch is the job's advance, in whole line ends.
static_assert((kNinePinInch - kNinePinLabelFeed) % kLabelSpacing == 0);
static_assert((kTwentyFourPinInch - kTwentyFourPinLabelFeed) % kLabelSpacing == 0);

// A 9-pin cell: ESC "L" and the columns as they are (FF fires all eight
// pins, 00 none).
void AppendNinePinCell(std::string& cells, const Code39Pattern& pattern) {
  cells += kCellGraphics;
  for (const std::uint8_t column : pattern) cells += static_cast<char>(column);
  cells += NarrowSpace;
}

// A 24-pin cell. Its dots are about 0.2 mm across where a 9-pin printer's
// are 0.3 mm: drawn at 120 columns per inch, a one-column bar would be
// 0.2 mm wide against spaces of 0.43 mm, and the characters without a wide
// bar ($ / + %) would not scan. So the cell is drawn at 360 columns per
// inch (ESC "*" 40), three to each 9-pin column, and a bar fires every
// other column from its left edge (two dots side by side are never asked
// of the hex density): a bar of one 9-pin column comes out about 0.34 mm
// wide and one of three 0.77 mm, their left edges where the 9-pin label
// has them. Each column fires all 24 pins or none: solid from top to bottom.
void AppendTwentyFourPinCell(std::string& cells, const Code39Pattern& pattern) {
  static constexpr std::string_view kFired{"\xFF\xFF\xFF", 3};
  static constexpr std::string_view kBlank{"\0\0\0", 3};
  cells += kCellGraphics24Pin;
  std::size_t into_bar = 0;  // 360-dpi columns into the bar being drawn
  for (std::size_t column = 0; column < kCellColumns; ++column) {
    const bool black = column < pattern.size() && pattern[column] != 0;
    for (std::size_t third = 0; third < kColumnsPer24PinColumn; ++third) {
      cells += black && into_bar % 2 == 0 ? kFired : kBlank;
      into_bar = black ? into_bar + 1 : 0;
    }
  }
}

// The graphics columns of one pass after the margin: a cell per symbol
// character. All passes of a label send the same columns.
std::string SymbolCells(PrinterKind kind, const Code39Symbol& symbol) {
  std::string cells;
  for (std::size_t k = 0; k < symbol.SymbolText.size(); ++k) {
    if (kind == PrinterKind::kTwentyFourPin) {
      AppendTwentyFourPinCell(cells, symbol.Patterns[k]);
    } else {
      AppendNinePinCell(cells, symbol.Patterns[k]);
    }
  }
  return cells;
}

std::string Line(std::string_view bytes) {
  std::string line(bytes);
  line += kLineEnd;
  return line;
}

void AddLineEnds(std::vector<std::string>& writes, int count) {
  for (int i = 0; i < count; ++i) writes.push_back(Line({}));
}

// From below the header to above the readable line, in 1/216 inch.
void AddNinePinBars(std::vector<std::string>& writes, const std::string& pass) {
  AddLineEnds(writes, kNinePinLinesBelowHeader);
  for (int pass_number = 1; pass_number <= kNinePinPasses; ++pass_number) {
    const bool second_of_pair = pass_number % 2 == 0;
    if (second_of_pair) {
      writes.push_back(Line(pass + std::string(kFeed19)));
      writes.push_back(Line({}));
    } else {
      writes.push_back(Line(pass));
    }
  }
  writes.push_back(Line(kLabelLineSpacing));
  AddLineEnds(writes, kNinePinLinesAboveText - 1);
}

// The same in 1/180 inch: the first pass sets the 20/180 step between the
// passes, the line after the last one sets the label's spacing back.
void AddTwentyFourPinBars(std::vector<std::string>& writes, const std::string& pass) {
  AddLineEnds(writes, kTwentyFourPinLinesBelowHeader);
  for (int pass_number = 1; pass_number <= kTwentyFourPinPasses; ++pass_number) {
    writes.push_back(Line(pass_number == 1 ? std::string(kPassLineSpacing24Pin) + pass : pass));
  }
  writes.push_back(Line(kLabelLineSpacing));
  AddLineEnds(writes, kTwentyFourPinLinesAboveText - 1);
}

}  // namespace

std::string LabelMargin(std::size_t text_length) {
  const std::size_t extra = text_length < kExtraMargin.size() ? kExtraMargin[text_length] : 0;
  return std::string(kBaseMargin + extra, ' ');
}

std::string LabelHeader(std::string_view label_name) {
  const std::size_t indent = label_name.size() < kHeaderWidth ? (kHeaderWidth - label_name.size()) / 2 : 0;
  std::string line(kLabelLineSpacing);
  line.append(indent, ' ');
  line += label_name;
  return Line(line);
}

std::vector<std::string> LayOutLabel(PrinterKind kind, std::string_view label_name, std::string_view text,
                                     const Code39Options& code39) {
  // The margin centres the symbol: it goes by the characters the bars carry.
  const Code39Symbol symbol = EncodeCode39(text, code39);
  const std::string margin = LabelMargin(symbol.SymbolText.size() - 2);
  const std::string pass = margin + SymbolCells(kind, symbol);

  std::vector<std::string> writes;
  writes.reserve(32);
  writes.push_back(LabelHeader(label_name));
  if (kind == PrinterKind::kTwentyFourPin) {
    AddTwentyFourPinBars(writes, pass);
  } else {
    AddNinePinBars(writes, pass);
  }
  writes.push_back(Line(margin + symbol.ReadableIndent + symbol.ReadableText));
  return writes;
}

int AdvanceLineEnds(PrinterKind kind) {
  if (kind == PrinterKind::kTwentyFourPin)
    return (kTwentyFourPinInch - kTwentyFourPinLabelFeed) / kLabelSpacing;
  return (kNinePinInch - kNinePinLabelFeed) / kLabelSpacing;
}

void PrintLabel(PrinterChannel& printer, PrinterKind kind, std::string_view label_name,
                std::string_view text, const Code39Options& code39) {
  for (const std::string& write : LayOutLabel(kind, label_name, text, code39)) printer.Write(write);
}

}  // namespace sw
