#pragma once
// EPL2, the language of the older desktop thermal label printers: a label
// row is one form (N ... P1), each row placed by the printer itself on the
// stock its Q line gives, and a job leaves nothing to set back. Its
// printers have no QR command, so a QR label is refused for the kind.

#include <string>

#include "label/thermal_language.h"

namespace sw {

class EplLanguage : public ThermalLanguage {
 public:
  explicit EplLanguage(int dpi) : ThermalLanguage(dpi) {}

  PrinterWrites StartLabels(const LabelSetup& setup) const override;
  PrinterWrites Row(const LabelSetup& setup, const LabelRow& row) const override;
  PrinterWrites TestPatternRow(const LabelStock& stock, std::int64_t index) const override;
  std::unique_ptr<CommandTracker> Tracker(const LabelStock& stock) const override;
  // ^ee.
  const StatusQuestion* StatusAsked() const override;
  std::string MediaFault(const ZplMedia& media) const override;
};

}  // namespace sw
