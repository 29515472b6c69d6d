#include "label/nine_pin_language.h"

#include "label/printer_commands.h"

namespace sw {
namespace {

// 1/216 inch. The header's line end and 15 more put the first pass at 32.
// Eight passes of 8 pins 3/216 apart come in pairs, the second 2 below the
// first (a line end), the pairs 25 apart (ESC "J" 19 and two line ends):
// the last pass at 109, its last pin at 130. ESC "3" 2 with a line end and
// one line end more put the readable line at 136; its own line end ends
// the label at 138, and 39 line ends complete the inch.
constexpr int kSteps = 216;
constexpr int kLabelSteps = 138;
constexpr int kPairStep = 25;
constexpr int kPairFeed = 19;
static_assert(kFeed19[2] == kPairFeed && kPairFeed + 3 * 2 == kPairStep);

// Graphics at 120 columns per inch, the dot a column.
constexpr int kColumnsPerInch = 120;

// A QR module is 1/24 inch square: 5 columns of 1/120 inch by 3 dot rows
// of 1/72 inch, drawn 8 dot rows a pass; a dot row is 3 steps. The dots,
// about 0.3 mm across, leave light lines between rows 0.35 mm apart, so
// each pass is struck again a step lower, as the bars' passes are paired.
constexpr MatrixDots kQrModule{.columns = 5, .dot_rows = 3, .pins = 8, .fired_every = 1, .restrike_steps = 1};
constexpr int kDotRowSteps = 3;
// A character is as tall as the 9 pins: 1/8 inch.
constexpr int kTextSteps = kSteps / 8;

}  // namespace

NinePinLanguage::NinePinLanguage() : DotMatrixLanguage(kSteps, kLabelSteps) {}

int NinePinLanguage::ColumnsPerInch() const { return kColumnsPerInch; }

// A symbol character is one ESC "L" command, a column per 1/120 inch: FF
// fires all eight pins, 00 none. A Code 39 character and its gap are 21
// columns.
std::string NinePinLanguage::BarCells(const DrawnBars& bars) const {
  const ModuleDots module = bars.symbology->DotMatrixModule(kColumnsPerInch);
  std::string cells;
  for (const SymbolCharacter& character : bars.symbol.characters) {
    std::string columns;
    for (std::size_t e = 0; e < character.widths.size(); ++e) {
      columns.append(static_cast<std::size_t>(module.Element(e, character.widths[e])), e % 2 == 0 ? '\xFF' : '\0');
    }
    cells += kGraphics8Dot;
    cells += static_cast<char>(columns.size() & 0xFF);
    cells += static_cast<char>(columns.size() >> 8);
    cells += columns;
  }
  return cells;
}

// The bars in pairs of passes, 25 steps apart, until they are covered.
int NinePinLanguage::AddPasses(PrinterWrites& writes, const std::string& pass, const DrawnBars& bars,
                               int y) const {
  const int bottom = (bars.y + bars.height) / UnitsPerStep();
  int moved = 0;
  while (y + moved < bottom) {
    writes.push_back(Line(pass));
    writes.push_back(Line(pass + std::string(kFeed19)));
    writes.push_back(Line({}));
    moved += kPairStep;
  }
  return moved;
}

MatrixDots NinePinLanguage::MatrixHead() const { return kQrModule; }

// ESC "L" nL nH, the columns following.
std::string NinePinLanguage::MatrixGraphics(std::size_t columns) const {
  return std::string(kGraphics8Dot) + static_cast<char>(columns & 0xFF) + static_cast<char>(columns >> 8);
}

int NinePinLanguage::MatrixColumnUnits() const { return kDrawingUnitsPerInch / kColumnsPerInch; }
int NinePinLanguage::DotRowSteps() const { return kDotRowSteps; }
int NinePinLanguage::TextSteps() const { return kTextSteps; }

}  // namespace sw
