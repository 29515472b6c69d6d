#include "label/twenty_four_pin_language.h"

#include "label/printer_commands.h"

namespace sw {
namespace {

// 1/180 inch: every part where the 9-pin label has it (its places times
// 180/216), at the nearest place line ends reach.
// - First pass: the bars' top is at 26.7; the header's line end and 12
//   more give 26.
// - Passes: 24 pins 1/180 apart cover 24 each. The bars end at 110: three
//   passes (72) fall short, so four, spaced 20 apart with ESC "3" 20 (at
//   26, 46, 66 and 86), each overlapping the next by 4 dots, the last pin
//   at 109. A step of 21 would put it at 112, 0.02 inch too low.
// - Readable line: at 113.3. From 106 after the last pass, ESC "3" 2 with
//   a line end and three line ends more give 114, 5/180 inch below the
//   last pin as the 9-pin line is 6/216 below its own (0.028 inch both).
// Its line end ends the label at 116, and 32 line ends complete the inch.
constexpr int kSteps = 180;
constexpr int kLabelSteps = 116;
constexpr int kPins = 24;
constexpr int kPassStep = 20;
static_assert(kPassLineSpacing24Pin[2] == kPassStep);
// No gap between passes: a step no longer than the 24 pins.
static_assert(kPassStep <= kPins);

// Graphics at 360 columns per inch (the hex density), three bytes a
// column, the first for the top 8 pins.
constexpr int kColumnsPerInch = 360;

// A QR module is 7/180 inch square, the largest whole number of dot rows
// no taller than the 9-pin printer's 1/24 inch, so that a label that holds
// a symbol on one kind holds it on the other: 14 columns of 1/360 inch by
// 7 dot rows, every other column fired as for the bars, 24 dot rows a pass.
constexpr MatrixDots kQrModule{.columns = 14, .dot_rows = 7, .pins = kPins, .fired_every = 2};
// A character is as tall as the 24 pins.
constexpr int kTextSteps = kPins;

}  // namespace

TwentyFourPinLanguage::TwentyFourPinLanguage() : DotMatrixLanguage(kSteps, kLabelSteps) {}

int TwentyFourPinLanguage::ColumnsPerInch() const { return kColumnsPerInch; }

// Its dots are about 0.2 mm across where a 9-pin printer's are 0.3 mm:
// drawn at 120 columns per inch, a narrow bar would be 0.2 mm wide against
// spaces of 0.43 mm, and the characters without a wide bar ($ / + %) would
// not scan. So the bars are drawn at 360 columns per inch, and a bar fires
// every other column from its left edge (two dots side by side are never
// asked of the hex density): a narrow bar comes out about 0.34 mm wide and
// a wide one 0.77 mm, their left edges where the 9-pin label has them.
// Each column fires all 24 pins or none: solid from top to bottom.
// A symbol character is one ESC "*" 40 command; a Code 39 character and
// its gap are 63 columns.
std::string TwentyFourPinLanguage::BarCells(const DrawnBars& bars) const {
  static constexpr std::string_view kFired{"\xFF\xFF\xFF", 3};
  static constexpr std::string_view kBlank{"\0\0\0", 3};
  const ModuleDots module = bars.symbology->DotMatrixModule(kColumnsPerInch);
  std::string cells;
  for (const SymbolCharacter& character : bars.symbol.characters) {
    std::string columns;
    int count = 0;
    for (std::size_t e = 0; e < character.widths.size(); ++e) {
      const int width = module.Element(e, character.widths[e]);
      for (int column = 0; column < width; ++column) columns += e % 2 == 0 && column % 2 == 0 ? kFired : kBlank;
      count += width;
    }
    cells += kGraphics24Dot;
    cells += static_cast<char>(count & 0xFF);
    cells += static_cast<char>(count >> 8);
    cells += columns;
  }
  return cells;
}

// The first pass sets the 20-step spacing between the passes; the line
// after the last one sets the label's spacing back.
int TwentyFourPinLanguage::AddPasses(PrinterWrites& writes, const std::string& pass, const DrawnBars& bars,
                                     int y) const {
  const int bottom_units = bars.y + bars.height;
  int moved = 0;
  writes.push_back(Line(std::string(kPassLineSpacing24Pin) + pass));
  moved += kPassStep;
  while ((y + moved - kPassStep + kPins) * UnitsPerStep() < bottom_units) {
    writes.push_back(Line(pass));
    moved += kPassStep;
  }
  return moved;
}

MatrixDots TwentyFourPinLanguage::MatrixHead() const { return kQrModule; }

// ESC "*" 40 nL nH, the columns following.
std::string TwentyFourPinLanguage::MatrixGraphics(std::size_t columns) const {
  return std::string(kGraphics24Dot) + static_cast<char>(columns & 0xFF) + static_cast<char>(columns >> 8);
}

int TwentyFourPinLanguage::MatrixColumnUnits() const { return kDrawingUnitsPerInch / kColumnsPerInch; }
int TwentyFourPinLanguage::DotRowSteps() const { return 1; }
int TwentyFourPinLanguage::TextSteps() const { return kTextSteps; }

}  // namespace sw
