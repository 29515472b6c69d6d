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

PrinterWrites ZplLanguage::TestPatternRow(const LabelStock& stock, std::int64_t index) const {
  return {ZplTestPatternFormat(dpi_, stock, index)};
}

std::optional<QrLabelGrid> ZplLanguage::QrGrid() const { return ZplQrGrid(dpi_); }

}  // namespace sw
