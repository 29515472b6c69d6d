/*
 * Encodes digits and capitals by plain arithmetic, so a test can work out the expected bars by
 * hand. Fault applies TakesCharacter to each character, Encode builds the modules, and WidthDots
 * gives an upper bound from the length alone.
 */
#include "stub_symbology.h"

#include "label/label_setup.h"

namespace sw {
namespace {

class Stub final : public Symbology {
 public:
  std::string_view Title() const override { return "Stub"; }
  bool TakesCharacter(std::uint8_t character, const LabelSetup&) const override {
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z');
  }
  std::string Fault(std::string_view text, const LabelSetup& setup) const override {
    for (const char c : text) {
      if (!TakesCharacter(static_cast<std::uint8_t>(c), setup)) return "cannot be printed in a Stub symbol";
    }
    return {};
  }
  std::size_t Length(std::string_view text, const LabelSetup&) const override { return text.size(); }
  std::size_t MaxLength(const LabelSetup&) const override { return 12; }
  // Expects text that Fault accepts, since the characters are not checked again here.
  Symbol Encode(std::string_view text, const LabelSetup&) const override {
    Symbol symbol;
    symbol.characters.push_back({{2, 1}});
    for (const char c : text) {
      // Capitals stand above the digits in ASCII, so one comparison tells them apart. 'M' is 12,
      // so digit 2 and a space of 3 modules; 'K' wraps to 0 like 'A'.
      const int digit = c >= 'A' ? (c - 'A') % 10 : c - '0';
      symbol.characters.push_back({{1, static_cast<std::uint8_t>(1 + digit)}});
    }
    symbol.characters.push_back({{2}});
    symbol.quiet_modules = QuietModules();
    symbol.length = text.size();
    symbol.readable = "<" + std::string(text) + ">";
    return symbol;
  }
  int QuietModules() const override { return 5; }
  // The widest a text of `length` digits can be: every digit a 9.
  std::int64_t WidthDots(std::size_t length, const ModuleDots& module) const override {
    const auto count = static_cast<std::int64_t>(length);
    return module.Bar(2) + module.Space(1) + count * (module.Bar(1) + module.Space(10)) + module.Bar(2);
  }
  ModuleDots DotMatrixModule(int columns_per_inch) const override {
    // The division drops the remainder: 203 columns per inch give 3 dots.
    return {.dots = columns_per_inch / 60, .bar_gain = -1, .space_gain = 1};
  }
};

}  // namespace

const Symbology& StubSymbology() {
  static const Stub symbology;
  return symbology;
}

}  // namespace sw
