#include "label/zpl_language.h"

#include "label/zpl_format.h"

namespace sw {

PrinterWrites ZplLanguage::StartLabels(const LabelSetup& setup) const {
  std::string start = ZplJobStart(setup.zpl_media);
  if (start.empty()) return {};
  return {std::move(start)};
}

PrinterWrites ZplLanguage::Row(const LabelStock& stock, const LabelRow& row) const {
  return {ZplRowFormat(dpi_, stock, row.index, row.labels)};
}

PrinterWrites ZplLanguage::RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const {
  static_cast<void>(stock);
  static_cast<void>(index);
  static_cast<void>(job);
  return {};
}

PrinterWrites ZplLanguage::TestPatternRow(const LabelStock& stock, std::int64_t index) const {
  return {ZplTestPatternFormat(dpi_, stock, index)};
}

std::size_t ZplLanguage::LongestText(const LabelSetup& setup) const { return LongestZplText(setup, dpi_); }

std::optional<QrLabelGrid> ZplLanguage::QrGrid() const { return ZplQrGrid(dpi_); }

int ZplLanguage::LabelSteps() const { return static_cast<int>(ZplLabelDots(dpi_)); }

}  // namespace sw
