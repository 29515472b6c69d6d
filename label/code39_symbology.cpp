#include "label/code39_symbology.h"

#include <cstdint>

#include "label/code39.h"
#include "label/label_setup.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// Narrow elements are one module, wide ones three: the widest ratio the
// symbology allows, which reads best.
constexpr std::uint8_t kNarrow = 1;
constexpr std::uint8_t kWide = 3;
// A character's nine elements and the narrow gap after it.
constexpr std::size_t kElementsWithGap = 10;
// Code 39 wants a quiet zone of at least ten narrow modules on either side.
constexpr int kQuietModules = 10;
// A 120-dpi column is the narrow module of a dot-matrix label.
constexpr int kModulesPerInch = 120;

// A pattern's 19 columns read back as its nine elements (a bar of three
// columns and a space of four are wide), and the gap after it.
SymbolCharacter CharacterOf(const Code39Pattern& pattern) {
  SymbolCharacter character;
  character.widths.reserve(kElementsWithGap);
  std::size_t column = 0;
  while (column < pattern.size()) {
    const bool bar = pattern[column] != 0;
    std::size_t run = 0;
    for (; column < pattern.size() && (pattern[column] != 0) == bar; ++column) ++run;
    const std::size_t wide = bar ? WideBar.size() : WideSpace.size();
    character.widths.push_back(run == wide ? kWide : kNarrow);
  }
  character.widths.push_back(kNarrow);
  return character;
}

class Code39 final : public Symbology {
 public:
  std::string_view Title() const override { return "Code 39"; }

  bool TakesCharacter(std::uint8_t character, const LabelSetup& setup) const override {
    return CanEncode(character, setup.code39);
  }

  std::string Fault(std::string_view text, const LabelSetup& setup) const override {
    for (const char character : text) {
      if (!CanEncode(static_cast<std::uint8_t>(character), setup.code39)) {
        return ShowCharacter(static_cast<unsigned char>(character)) + " cannot be printed in a Code 39 barcode";
      }
    }
    return {};
  }

  std::size_t Length(std::string_view text, const LabelSetup& setup) const override {
    return Code39Length(text, setup.code39);
  }

  std::size_t MaxLength(const LabelSetup& setup) const override {
    static_cast<void>(setup);
    return kMaxLabelText;
  }

  Symbol Encode(std::string_view text, const LabelSetup& setup) const override {
    const Code39Symbol code39 = EncodeCode39(text, setup.code39);
    Symbol symbol;
    symbol.characters.reserve(code39.SymbolText.size());
    for (std::size_t k = 0; k < code39.SymbolText.size(); ++k) {
      symbol.characters.push_back(CharacterOf(code39.Patterns[k]));
    }
    symbol.quiet_modules = QuietModules();
    symbol.length = code39.SymbolText.size() - 2;
    symbol.readable = code39.ReadableText;
    symbol.readable_indent = code39.ReadableIndent.size();
    symbol.family = PrinterSymbol::kCode39;
    symbol.printer_data = code39.SymbolText.substr(1, code39.SymbolText.size() - 2);
    return symbol;
  }

  int QuietModules() const override { return kQuietModules; }

  std::int64_t WidthDots(std::size_t length, const ModuleDots& module) const override {
    // Each character (the two stars too) is six narrow elements and three
    // wide ones, five bars and four spaces, a narrow gap between two.
    const auto count = static_cast<std::int64_t>(length + 2);
    const std::int64_t character =
        6 * kNarrow * module.dots + 3 * kWide * module.dots + 5 * module.bar_gain + 4 * module.space_gain;
    return count * character + (count - 1) * module.Space(kNarrow);
  }

  // One 120-dpi column a module, and a space one column wider: a narrow
  // bar, a wide bar, a narrow space and a wide space are 1, 3, 2 and 4
  // columns, so that the printer's dots, wider than a column, leave the
  // spaces open.
  ModuleDots DotMatrixModule(int columns_per_inch) const override {
    const int column = columns_per_inch / kModulesPerInch;
    return {.dots = column, .bar_gain = 0, .space_gain = column};
  }

  // A dot-matrix label has always held 28 Code 39 characters, the symbol
  // running on past a narrower label's edge, and the lists and jobs made
  // for that keep printing as they did.
  bool DotMatrixHeldToLabelWidth() const override { return false; }
};

}  // namespace

const Symbology& Code39Symbology() {
  static const Code39 symbology;
  return symbology;
}

}  // namespace sw
