#include "label/nine_pin_language.h"

#include <cassert>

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

// A cell is a character's 19 columns and the narrow space after it: 21
// columns of 1/120 inch, the count ESC "L" announces.
constexpr int kColumnUnits = kDrawingUnitsPerInch / 120;
constexpr std::size_t kCellColumns = 21;
static_assert(kCellGraphics[2] == kCellColumns);

// A QR module is 1/24 inch square: 5 columns of 1/120 inch by 3 dot rows
// of 1/72 inch, drawn 8 dot rows a pass; a dot row is 3 steps.
constexpr MatrixDots kQrModule{.columns = 5, .dot_rows = 3, .pins = 8, .fired_every = 1};
constexpr int kDotRowSteps = 3;
// A character is as tall as the 9 pins: 1/8 inch.
constexpr int kTextSteps = kSteps / 8;

}  // namespace

NinePinLanguage::NinePinLanguage() : DotMatrixLanguage(kSteps, kLabelSteps) {}

// ESC "L" and a column per 1/120 inch: FF fires all eight pins, 00 none.
std::string NinePinLanguage::BarCells(const DrawnBars& bars) const {
  std::string cells;
  cells.reserve(bars.modules.size() / kModulesPerCharacter * (kCellGraphics.size() + kCellColumns));
  for (std::size_t m = 0; m < bars.modules.size(); ++m) {
    if (m % kModulesPerCharacter == 0) cells += kCellGraphics;
    const Code39Module module = bars.modules[m];
    cells.append(static_cast<std::size_t>(bars.widths.Of(module) / kColumnUnits), IsBar(module) ? '\xFF' : '\0');
  }
  assert(cells.size() == bars.modules.size() / kModulesPerCharacter * (kCellGraphics.size() + kCellColumns));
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
  return std::string(kCellGraphics.substr(0, 2)) + static_cast<char>(columns & 0xFF) + static_cast<char>(columns >> 8);
}

int NinePinLanguage::MatrixColumnUnits() const { return kColumnUnits; }
int NinePinLanguage::DotRowSteps() const { return kDotRowSteps; }
int NinePinLanguage::TextSteps() const { return kTextSteps; }

}  // namespace sw
