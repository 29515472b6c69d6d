#include "label/qr_symbology.h"

#include <optional>

#include "label/label_setup.h"
#include "label/qr_code.h"

namespace sw {
namespace {

class Qr final : public Symbology {
 public:
  std::string_view Title() const override { return "QR"; }

  bool TakesCharacter(std::uint8_t character, const LabelSetup& setup) const override {
    static_cast<void>(setup);
    return character >= 0x20 && character <= 0x7E;
  }

  std::string Fault(std::string_view text, const LabelSetup& setup) const override {
    return QrTextFault(text, setup.qr_level);
  }

  // A text is as long as its characters; what fits a label is its square
  // of modules, which the label job measures against the label itself.
  std::size_t Length(std::string_view text, const LabelSetup& setup) const override {
    static_cast<void>(setup);
    return text.size();
  }

  // The most a symbol carries: digits, ten bits to three of them.
  std::size_t MaxLength(const LabelSetup& setup) const override { return QrMostDigits(setup.qr_level); }

  Symbol Encode(std::string_view text, const LabelSetup& setup) const override {
    Symbol symbol;
    if (std::optional<SymbolMatrix> matrix = EncodeQr(text, setup.qr_level)) symbol.matrix = std::move(*matrix);
    symbol.quiet_modules = kQrQuietModules;
    symbol.length = text.size();
    symbol.readable = std::string(text);
    symbol.family = PrinterSymbol::kQr;
    symbol.printer_data = QrLevelLetter(setup.qr_level) + std::string(text);
    return symbol;
  }

  bool IsMatrix() const override { return true; }

  int QuietModules() const override { return kQrQuietModules; }

  // A 2-D symbol has no width by its length: none limits the text across.
  std::int64_t WidthDots(std::size_t length, const ModuleDots& module) const override {
    static_cast<void>(length);
    static_cast<void>(module);
    return 0;
  }

  // Only 1-D symbols are drawn by this module; a dot-matrix language draws
  // a QR module in whole columns and dot rows of its own head.
  ModuleDots DotMatrixModule(int columns_per_inch) const override {
    static_cast<void>(columns_per_inch);
    return {};
  }
};

}  // namespace

const Symbology& QrSymbology() {
  static const Qr symbology;
  return symbology;
}

}  // namespace sw
