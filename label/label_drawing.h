#pragma once
// One barcode label laid out without a printer in mind: the name line, the
// symbol as the symbology's modules, and the human-readable line, each at
// its place on the label. A printer language
// (label/printer_language.h) turns a drawing into what its printer takes.
//
// Places are in drawing units of 1/1080 inch, measured from the label's
// top left corner: every step the printers move in falls on that grid (the
// 9-pin printer's 1/216 inch is 5 units, the 24-pin printer's 1/180 inch
// 6, a 120-dpi graphics column 9, a 360-dpi one 3, a character at 10 to
// the inch 108), so a language places each part exactly.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "label/label_setup.h"
#include "label/symbol.h"
#include "label/symbology.h"

namespace sw {

inline constexpr int kDrawingUnitsPerInch = 1080;

// A line of text; x is the left edge of its first character, y the top of
// the line. Characters are 1/10 inch wide.
struct DrawnText {
  std::string text;
  int x = 0;
  int y = 0;
};

inline constexpr int kCharacterWidth = kDrawingUnitsPerInch / 10;

// A label's symbol where it stands: the symbology's modules, drawn by each
// printer language at the module its head draws best.
struct DrawnBars {
  Symbol symbol;
  // Never null: what encoded the symbol, asked how a head draws its
  // modules.
  const Symbology* symbology = nullptr;
  // The left edge of the first bar, the top of the bars and how tall they are.
  int x = 0;
  int y = 0;
  int height = 0;
};

struct LabelDrawing {
  DrawnText name;
  DrawnBars bars;
  DrawnText readable;
};

// Where a label's parts lie. The name is centred in a line of 34 character
// positions on the label's top line; the bars start at the text's margin
// (LabelMargin) 32/216 inch down and are 100/216 inch tall; the readable
// line is at the same margin, indented to stand under the bars, 136/216
// inch down.
inline constexpr int kBarsTop = 32 * kDrawingUnitsPerInch / 216;
inline constexpr int kBarsHeight = 100 * kDrawingUnitsPerInch / 216;
inline constexpr int kReadableTop = 136 * kDrawingUnitsPerInch / 216;
static_assert(32 * kDrawingUnitsPerInch % 216 == 0 && 100 * kDrawingUnitsPerInch % 216 == 0 &&
              136 * kDrawingUnitsPerInch % 216 == 0);

// The spaces in front of the bars and of the human-readable line, chosen by
// the characters the symbol carries (for Code 39 without its asterisks).
std::string LabelMargin(std::size_t text_length);

// The label for a name of up to 24 characters and a text the setup's
// symbology takes and the label fits. The symbol is encoded whole before
// anything is drawn; the margin goes by the characters the symbol
// carries, and the readable line is the symbology's, indented as it says.
LabelDrawing DrawLabel(std::string_view label_name, std::string_view text, const LabelSetup& setup = {});

}  // namespace sw
