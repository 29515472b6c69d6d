#include "label/label_layout.h"

#include <array>

#include "app/program.h"
#include "label/code39.h"
#include "label/printer_channel.h"

namespace sw {
namespace {

constexpr std::string_view kLineSpacing2{"\x1B\x33\x02", 3};      // ESC "3" 2
constexpr std::string_view kCellGraphics{"\x1B\x4C\x15\x00", 4};  // ESC "L" 21 0
constexpr std::string_view kFeed19{"\x1B\x4A\x13", 3};            // ESC "J" 19

// A cell is the 19-column pattern and a narrow space as the gap: 21 columns,
// the count that ESC "L" announces.
static_assert(kPatternColumns + NarrowSpace.size() == 0x15);

constexpr std::size_t kHeaderWidth = 34;
constexpr int kLinesBelowHeader = 15;
constexpr int kGraphicsPasses = 8;

// The margin is 5 spaces and these extra ones for texts of 0 to 10
// characters; longer texts get the bare 5.
constexpr std::size_t kBaseMargin = 5;
constexpr std::array<std::size_t, 11> kExtraMargin{0, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1};

// The graphics columns of one pass after the margin: a cell per symbol
// character. All eight passes send the same columns.
std::string SymbolCells(const Code39Symbol& symbol) {
  std::string cells;
  for (std::size_t k = 0; k < symbol.SymbolText.size(); ++k) {
    cells += kCellGraphics;
    for (const std::uint8_t column : symbol.Patterns[k]) cells += static_cast<char>(column);
    cells += NarrowSpace;
  }
  return cells;
}

}  // namespace

std::string LabelMargin(std::size_t text_length) {
  const std::size_t extra = text_length < kExtraMargin.size() ? kExtraMargin[text_length] : 0;
  return std::string(kBaseMargin + extra, ' ');
}

void PrintLabelHeader(Program& p) {
  const std::size_t name_length = p.LabelName.size();
  const std::size_t indent = name_length < kHeaderWidth ? (kHeaderWidth - name_length) / 2 : 0;
  std::string line(kLineSpacing2);
  line.append(indent, ' ');
  line += p.LabelName;
  PrinterWriteLine(p, line);
}

void PrintLabel(Program& p, std::string_view text) {
  const Code39Symbol symbol = EncodeCode39(text);
  const std::string margin = LabelMargin(text.size());
  const std::string pass = margin + SymbolCells(symbol);
  std::string pass_and_feed = pass;
  pass_and_feed += kFeed19;

  PrintLabelHeader(p);
  for (int i = 0; i < kLinesBelowHeader; ++i) PrinterWriteLine(p);

  // The passes come in pairs 2/216 inch apart (one line end), the pairs
  // 25/216 inch apart (ESC "J" 19 and two line ends).
  for (int pass_number = 1; pass_number <= kGraphicsPasses; ++pass_number) {
    const bool second_of_pair = pass_number % 2 == 0;
    PrinterWriteLine(p, second_of_pair ? pass_and_feed : pass);
    if (second_of_pair) PrinterWriteLine(p);
  }

  PrinterWriteLine(p, kLineSpacing2);
  PrinterWriteLine(p);
  PrinterWriteLine(p, margin + symbol.ReadableIndent + symbol.SymbolText);
}

}  // namespace sw
