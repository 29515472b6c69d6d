/*
 * Answers the questions that depend only on the head's resolution and the stock, so a derived
 * language supplies just its commands. Row advance is empty because the printer places rows
 * itself.
 */
#include "label/thermal_language.h"

#include "label/label_stock.h"
#include "label/zpl_format.h"

namespace sw {

PrinterWrites ThermalLanguage::RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const {
  static_cast<void>(stock);
  static_cast<void>(index);
  static_cast<void>(job);
  return {};
}

int ThermalLanguage::LabelSteps() const { return static_cast<int>(ZplLabelDots(dpi_)); }

std::size_t ThermalLanguage::LongestText(const LabelSetup& setup) const {
  if (setup.symbology->IsMatrix()) return LongestMatrixText(setup);
  return LongestZplText(setup, dpi_);
}

PrinterLanguage::RowLimit ThermalLanguage::WidestRow(const LabelStock& stock) const {
  constexpr std::int64_t kUsualHead = 409 * kNanometresPerInch / 100;
  constexpr std::int64_t kFineHead = 416 * kNanometresPerInch / 100;
  const std::int64_t usual = dpi_ >= 600 ? kFineHead : kUsualHead;
  // A head width of zero or less counts as not given, and the resolution decides: 300 dpi gives
  // 4.09 in.
  return {stock.head_width_nm > 0 ? stock.head_width_nm : usual, "print head"};
}

}  // namespace sw
