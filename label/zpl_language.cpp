#include "label/zpl_language.h"

#include "label/zpl_format.h"
#include "label/zpl_host_status.h"
#include "label/zpl_tracker.h"

namespace sw {

namespace {

const ZplStatusQuestion kHostStatus;

}  // namespace

PrinterWrites ZplLanguage::StartLabels(const LabelSetup& setup) const {
  // Whatever an earlier run or connection left the printer inside is
  // cleared first; a clean printer prints nothing of it.
  return {std::string(kZplClearCut) + ZplJobStart(setup.zpl_media)};
}

std::unique_ptr<CommandTracker> ZplLanguage::Tracker(const LabelStock& stock) const {
  static_cast<void>(stock);
  return std::make_unique<ZplTracker>();
}

const StatusQuestion* ZplLanguage::StatusAsked() const { return &kHostStatus; }

PrinterWrites ZplLanguage::Row(const LabelSetup& setup, const LabelRow& row) const {
  return {ZplRowFormat(dpi_, setup.stock, row.index, row.labels)};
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

std::size_t ZplLanguage::LongestText(const LabelSetup& setup) const {
  if (setup.symbology->IsMatrix()) return LongestMatrixText(setup);
  return LongestZplText(setup, dpi_);
}

std::optional<QrLabelGrid> ZplLanguage::QrGrid() const { return ZplQrGrid(dpi_); }

PrinterLanguage::RowLimit ZplLanguage::WidestRow(const LabelStock& stock) const {
  // The desk and industrial printers of 203 and 300 dpi print 4.09 in
  // (832 and 1248 dots), those of 600 dpi 4.16 in (2496 dots).
  constexpr std::int64_t kUsualHead = 409 * kNanometresPerInch / 100;
  constexpr std::int64_t kFineHead = 416 * kNanometresPerInch / 100;
  const std::int64_t usual = dpi_ >= 600 ? kFineHead : kUsualHead;
  return {stock.head_width_nm > 0 ? stock.head_width_nm : usual, "print head"};
}

int ZplLanguage::LabelSteps() const { return static_cast<int>(ZplLabelDots(dpi_)); }

}  // namespace sw
