/*
 * Answers each request of a label job by handing it to the EPL2 form, tracker or status code,
 * adding the head's dpi where dots are worked out. MediaFault should pass a profile before
 * StartLabels, since EplJobStart writes darkness and speed without a range check.
 */
#include "label/epl_language.h"

#include "label/epl_format.h"
#include "label/epl_status.h"
#include "label/epl_tracker.h"
#include "label/zpl_format.h"

namespace sw {
namespace {

const EplStatusQuestion kErrorReport;
// D takes 0 to 15.
constexpr int kDarkest = 15;

}  // namespace

PrinterWrites EplLanguage::StartLabels(const LabelSetup& setup) const { return {EplJobStart(setup.zpl_media)}; }

PrinterWrites EplLanguage::Row(const LabelSetup& setup, const LabelRow& row) const {
  return {EplRowForm(dpi_, setup.stock, row.index, row.labels, setup.zpl_media)};
}

PrinterWrites EplLanguage::TestPatternRow(const LabelStock& stock, std::int64_t index) const {
  // The pattern frames the printed part of a die-cut label, the stock the
  // printers are mostly loaded with.
  return {EplTestPatternForm(dpi_, stock, index, ZplMedia{})};
}

std::unique_ptr<CommandTracker> EplLanguage::Tracker(const LabelStock& stock) const {
  // A line end is what finishes a cut command, so the tracker needs no stock measurements.
  static_cast<void>(stock);
  return std::make_unique<EplTracker>();
}

const StatusQuestion* EplLanguage::StatusAsked() const { return &kErrorReport; }

std::string EplLanguage::MediaFault(const ZplMedia& media) const {
  if (media.method) return "method is not a setting of an epl-203 printer (it is set at the printer)";
  if (media.darkness && *media.darkness > kDarkest) return "darkness takes 0 to 15 on an epl-203 printer";
  // Code 0 covers both ends: 1 is below the slowest speed of 1.5, and 5 is past the limit of 4.
  if (media.speed && EplSpeedCode(*media.speed) == 0) return "speed takes 2 to 4 inches a second on an epl-203 printer";
  return {};
}

}  // namespace sw
