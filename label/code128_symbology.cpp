#include "label/code128_symbology.h"

#include <algorithm>

#include "label/code128.h"
#include "label/label_setup.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// 0.25 mm in a millionth of a millimetre, and the inch in the same.
constexpr std::int64_t kModuleNm = 250'000;
constexpr std::int64_t kInchNm = 25'400'000;

// Control characters (and DEL) print as a space on the readable line.
std::string Shown(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    if (code < ' ' || code == 127) c = ' ';
  }
  return shown;
}

class Code128 final : public Symbology {
 public:
  std::string_view Title() const override { return "Code 128"; }

  bool TakesCharacter(std::uint8_t character, const LabelSetup&) const override { return character < 128; }

  std::string Fault(std::string_view text, const LabelSetup& setup) const override {
    for (const char c : text) {
      if (!TakesCharacter(static_cast<std::uint8_t>(c), setup)) {
        return ShowCharacter(static_cast<unsigned char>(c)) + " cannot be printed in a Code 128 barcode";
      }
    }
    return {};
  }

  std::size_t Length(std::string_view text, const LabelSetup& setup) const override {
    if (!Fault(text, setup).empty()) return text.size();
    return EncodeCode128(Code128Data(text)).size() - 2;
  }

  std::size_t MaxLength(const LabelSetup&) const override { return kMaxCode128Length; }

  Symbol Encode(std::string_view text, const LabelSetup&) const override {
    std::vector<int> data = Code128Data(text);
    // A byte above 127 (never in a checked text) is carried as a space.
    for (int& piece : data) piece = piece > 127 ? ' ' : piece;
    return Code128SymbolOf(EncodeCode128(data), Shown(text));
  }

  int QuietModules() const override { return kCode128QuietModules; }
  std::int64_t WidthDots(std::size_t length, const ModuleDots& module) const override {
    return Code128WidthDots(length, module);
  }
  ModuleDots DotMatrixModule(int columns_per_inch) const override { return Code128DotMatrixModule(columns_per_inch); }
};

}  // namespace

Symbol Code128SymbolOf(const std::vector<int>& values, std::string readable) {
  Symbol symbol;
  symbol.characters.reserve(values.size() + 1);
  std::string printer_data;
  for (const int value : values) printer_data += static_cast<char>(value);
  auto add = [&](int value) {
    SymbolCharacter character;
    for (const char width : Code128Pattern(value)) character.widths.push_back(static_cast<std::uint8_t>(width - '0'));
    symbol.characters.push_back(std::move(character));
  };
  for (const int value : values) add(value);
  add(kCode128Stop);
  symbol.quiet_modules = kCode128QuietModules;
  symbol.length = values.size() - 2;
  symbol.readable = std::move(readable);
  symbol.family = PrinterSymbol::kCode128;
  symbol.printer_data = std::move(printer_data);
  return symbol;
}

// Never fewer than two columns, so that a bar one column narrower than one
// module still fires one: a 9-pin head's 0.3 mm dot needs the 0.42 mm.
ModuleDots Code128DotMatrixModule(int columns_per_inch) {
  const auto nearest = static_cast<int>((2 * kModuleNm * columns_per_inch + kInchNm) / (2 * kInchNm));
  return {.dots = std::max(2, nearest), .bar_gain = -1, .space_gain = 1};
}

std::int64_t Code128WidthDots(std::size_t length, const ModuleDots& module) {
  const auto characters = static_cast<std::int64_t>(length + 2);
  const std::int64_t character = 11 * module.dots + 3 * module.bar_gain + 3 * module.space_gain;
  const std::int64_t stop = 13 * module.dots + 4 * module.bar_gain + 3 * module.space_gain;
  return characters * character + stop;
}

const Symbology& Code128Symbology() {
  static const Code128 symbology;
  return symbology;
}

}  // namespace sw
