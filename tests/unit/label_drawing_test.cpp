// The label drawn without a printer in mind: what a printer language
// starts from.

#include "label/label_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

// Modules as N/W letters (one module and three), bars and spaces
// alternating, "|" after each symbol character.
std::string Modules(const DrawnBars& bars) {
  std::string out;
  for (const SymbolCharacter& character : bars.symbol.characters) {
    for (const std::uint8_t width : character.widths) out += width == 3 ? 'W' : width == 1 ? 'N' : '?';
    out += '|';
  }
  return out;
}

TEST(LabelDrawing, PlacesEveryPartAndCarriesTheSymbolAsModules) {
  struct Case {
    std::string name;
    std::string text;
    int name_x;    // in characters
    int margin;    // in characters, before the bars and the readable line
    int indent;    // more characters before the readable line
    std::string modules;
  };
  const Case cases[] = {
      {"", "", 17, 5, 0, "NWNNWNWNNN|NWNNWNWNNN|"},
      {"STOCKROOM", "A1", 12, 13, 1, "NWNNWNWNNN|WNNNNWNNWN|WNNWNNNNWN|NWNNWNWNNN|"},
      // A character without a pattern takes the one before it: "!" after "A".
      {std::string(24, 'N'), "A!", 5, 13, 1, "NWNNWNWNNN|WNNNNWNNWN|WNNNNWNNWN|NWNNWNWNNN|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    const LabelDrawing label = DrawLabel(c.name, c.text);
    EXPECT_EQ(label.name.text, c.name);
    EXPECT_EQ(label.name.x, c.name_x * kCharacterWidth);
    EXPECT_EQ(label.name.y, 0);
    EXPECT_EQ(label.bars.symbol.family, PrinterSymbol::kCode39);
    EXPECT_EQ(label.bars.symbol.printer_data, c.text);
    EXPECT_EQ(Modules(label.bars), c.modules);
    EXPECT_EQ(label.bars.x, c.margin * kCharacterWidth);
    EXPECT_EQ(label.bars.y, 32 * kDrawingUnitsPerInch / 216);
    EXPECT_EQ(label.bars.height, 100 * kDrawingUnitsPerInch / 216);
    // 21 columns of 1/120 inch a character at 120 dpi, but for the last gap.
    EXPECT_EQ(SymbolDots(label.bars.symbol, label.bars.symbology->DotMatrixModule(120)),
              static_cast<int>(c.text.size() + 2) * 21 - 2);
    EXPECT_EQ(label.readable.text, "*" + c.text + "*");
    EXPECT_EQ(label.readable.x, (c.margin + c.indent) * kCharacterWidth);
    EXPECT_EQ(label.readable.y, 136 * kDrawingUnitsPerInch / 216);
  }
}

}  // namespace
}  // namespace sw
