#include "label/label_layout.h"

#include <array>

#include "label/code39.h"
#include "label/printer_commands.h"

namespace sw {
namespace {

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

std::string Line(std::string_view bytes) {
  std::string line(bytes);
  line += kLineEnd;
  return line;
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

std::vector<std::string> LayOutLabel(std::string_view label_name, std::string_view text) {
  const Code39Symbol symbol = EncodeCode39(text);
  const std::string margin = LabelMargin(text.size());
  const std::string pass = margin + SymbolCells(symbol);

  std::vector<std::string> writes;
  writes.reserve(1 + kLinesBelowHeader + kGraphicsPasses * 3 / 2 + 3);
  writes.push_back(LabelHeader(label_name));
  for (int i = 0; i < kLinesBelowHeader; ++i) writes.push_back(Line({}));

  // The passes come in pairs 2/216 inch apart (one line end), the pairs
  // 25/216 inch apart (ESC "J" 19 and two line ends).
  for (int pass_number = 1; pass_number <= kGraphicsPasses; ++pass_number) {
    const bool second_of_pair = pass_number % 2 == 0;
    if (second_of_pair) {
      writes.push_back(Line(pass + std::string(kFeed19)));
      writes.push_back(Line({}));
    } else {
      writes.push_back(Line(pass));
    }
  }

  writes.push_back(Line(kLabelLineSpacing));
  writes.push_back(Line({}));
  writes.push_back(Line(margin + symbol.ReadableIndent + symbol.SymbolText));
  return writes;
}

void PrintLabel(PrinterChannel& printer, std::string_view label_name, std::string_view text) {
  for (const std::string& write : LayOutLabel(label_name, text)) printer.Write(write);
}

}  // namespace sw
