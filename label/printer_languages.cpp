/*
 * Ties each printer kind to its name, its language object and its preview reader, and answers
 * lookups in that table. PrinterKindRows() joins the built-in rows with those of
 * AddedPrinterKinds() on its first call; the lookups by kind and by name walk the joined rows, and
 * LanguageFor and CommandTrackerFor go through RowOf. The PrinterLanguage members here work out
 * how much text a label takes, measuring a matrix symbol on the language's own QR grid.
 */
#include "label/printer_language.h"

#include <cassert>
#include <iterator>
#include <vector>

#include "label/epl_language.h"
#include "label/nine_pin_language.h"
#include "label/tspl_language.h"
#include "label/twenty_four_pin_language.h"
#include "label/zpl_language.h"

namespace sw {
namespace {

// The rows below point at these objects, so they must last as long as any row is used; at
// namespace scope they do.
const NinePinLanguage kNinePin;
const TwentyFourPinLanguage kTwentyFourPin;
const ZplLanguage kZpl203(203);
const ZplLanguage kZpl300(300);
const ZplLanguage kZpl600(600);
const EplLanguage kEpl203(203);
const TsplLanguage kTspl203(203);
const TsplLanguage kTspl300(300);

// Every kind of printer: its name, the language it is sent and how the
// preview reads it back.
const PrinterKindRow kKinds[] = {
    {PrinterKind::kNinePin, "9-pin", &kNinePin, PreviewReader::kNinePinHead},
    {PrinterKind::kTwentyFourPin, "24-pin", &kTwentyFourPin, PreviewReader::kTwentyFourPinHead},
    {PrinterKind::kZpl203, "zpl-203", &kZpl203, PreviewReader::kZpl},
    {PrinterKind::kZpl300, "zpl-300", &kZpl300, PreviewReader::kZpl},
    {PrinterKind::kZpl600, "zpl-600", &kZpl600, PreviewReader::kZpl},
    {PrinterKind::kEpl203, "epl-203", &kEpl203, PreviewReader::kEpl},
    {PrinterKind::kTspl203, "tspl-203", &kTspl203, PreviewReader::kTspl},
    {PrinterKind::kTspl300, "tspl-300", &kTspl300, PreviewReader::kTspl},
};

}  // namespace

std::span<const PrinterKindRow> PrinterKindRows() {
  // Made once and never changed.
  static const std::vector<PrinterKindRow> rows = [] {
    // Built-in rows come first and the lookups stop at the first match, so a built-in row wins
    // over an added one of the same kind or name.
    std::vector<PrinterKindRow> all(std::begin(kKinds), std::end(kKinds));
    for (const PrinterKindRow& added : AddedPrinterKinds()) {
      assert(static_cast<int>(added.kind) >= kFirstAddedKind && "an added kind with a number of its own");
      all.push_back(added);
    }
    return all;
  }();
  return rows;
}

// The reference stays good because the table never changes. With asserts compiled out, a kind
// without a row gets the 9-pin row.
const PrinterKindRow& RowOf(PrinterKind kind) {
  for (const PrinterKindRow& row : PrinterKindRows()) {
    if (row.kind == kind) return row;
  }
  assert(false && "a printer kind without a row");
  return kKinds[0];
}

std::optional<PrinterKind> PrinterKindNamed(std::string_view name) {
  for (const PrinterKindRow& row : PrinterKindRows()) {
    if (row.name == name) return row.kind;
  }
  return std::nullopt;
}

std::string PrinterKindNames() {
  const std::span<const PrinterKindRow> rows = PrinterKindRows();
  std::string names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The last name is joined by "or", the others by commas: "a, b or c"; a single name gets
    // neither.
    if (i > 0) names += i + 1 == rows.size() ? " or " : ", ";
    names += rows[i].name;
  }
  return names;
}

std::size_t PrinterLanguage::LongestText(const LabelSetup& setup) const {
  if (setup.symbology->IsMatrix()) return LongestMatrixText(setup);
  return setup.symbology->MaxLength(setup);
}

std::size_t PrinterLanguage::LongestMatrixText(const LabelSetup& setup) const {
  const std::optional<QrLabelGrid> grid = QrGrid();
  // Also 0 when not even version 1 fits the stock: LargestQrModules then gives 0, and no symbol is
  // that small.
  if (!grid) return 0;
  return QrLongestText(LargestQrModules(*grid, setup.stock), setup.qr_level);
}

std::string PrinterLanguage::MatrixFault(const SymbolMatrix& matrix, const LabelStock& stock) const {
  const std::optional<QrLabelGrid> grid = QrGrid();
  if (!grid) return "the printer's language draws no QR codes";
  return QrFitFault(*grid, stock, matrix.rows);
}

const PrinterLanguage& LanguageFor(PrinterKind kind) { return *RowOf(kind).language; }

std::unique_ptr<CommandTracker> CommandTrackerFor(const LabelSetup& setup) {
  return LanguageFor(setup.kind).Tracker(setup.stock);
}

}  // namespace sw
