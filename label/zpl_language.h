#pragma once
// ZPL II, the language of thermal label printers: a label row is one
// format, the paper needs no motion of its own between rows (each format
// is one row long), and a job leaves nothing to set back.

#include <string>

#include "label/thermal_language.h"

namespace sw {

class ZplLanguage : public ThermalLanguage {
 public:
  explicit ZplLanguage(int dpi) : ThermalLanguage(dpi) {}

  PrinterWrites StartLabels(const LabelSetup& setup) const override;
  PrinterWrites Row(const LabelSetup& setup, const LabelRow& row) const override;
  PrinterWrites TestPatternRow(const LabelStock& stock, std::int64_t index) const override;
  std::optional<QrLabelGrid> QrGrid() const override;
  std::unique_ptr<CommandTracker> Tracker(const LabelStock& stock) const override;
  // ~HS.
  const StatusQuestion* StatusAsked() const override;
};

}  // namespace sw
