#include "label/printer_language.h"

#include <cassert>
#include <iterator>

#include "label/nine_pin_language.h"
#include "label/twenty_four_pin_language.h"
#include "label/zpl_language.h"

namespace sw {
namespace {

const NinePinLanguage kNinePin;
const TwentyFourPinLanguage kTwentyFourPin;
const ZplLanguage kZpl203(203);
const ZplLanguage kZpl300(300);
const ZplLanguage kZpl600(600);

struct LanguageEntry {
  PrinterKind kind;
  const PrinterLanguage* language;
};

// Every kind of printer and the language it is sent.
const LanguageEntry kLanguages[] = {
    {PrinterKind::kNinePin, &kNinePin},
    {PrinterKind::kTwentyFourPin, &kTwentyFourPin},
    {PrinterKind::kZpl203, &kZpl203},
    {PrinterKind::kZpl300, &kZpl300},
    {PrinterKind::kZpl600, &kZpl600},
};

}  // namespace

std::size_t PrinterLanguage::LongestText(const LabelSetup& setup) const {
  return setup.symbology->MaxLength(setup);
}

std::string PrinterLanguage::MatrixFault(const SymbolMatrix& matrix, const LabelStock& stock) const {
  const std::optional<QrLabelGrid> grid = QrGrid();
  if (!grid) return "the printer's language draws no QR codes";
  return QrFitFault(*grid, stock, matrix.rows);
}

const PrinterLanguage& LanguageFor(PrinterKind kind) {
  for (const LanguageEntry& entry : kLanguages) {
    if (entry.kind == kind) return *entry.language;
  }
  assert(false && "a printer kind without a language");
  return kNinePin;
}

}  // namespace sw
