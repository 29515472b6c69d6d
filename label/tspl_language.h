#pragma once
// TSPL, the language of the small thermal label printers sold for
// shipping labels: each row of labels is a job of its own (SIZE, the
// media's GAP or BLINE, DIRECTION, CLS, the row's TEXT, BLOCK, BARCODE and
// QRCODE commands, PRINT 1,1), every line ending in CR LF, so that the
// printer places each row itself and a row cut short prints nothing.

#include <string>

#include "label/thermal_language.h"

namespace sw {

class TsplLanguage : public ThermalLanguage {
 public:
  explicit TsplLanguage(int dpi) : ThermalLanguage(dpi) {}

  // DENSITY and SPEED, once, where the profile gives darkness and speed.
  PrinterWrites StartLabels(const LabelSetup& setup) const override;
  PrinterWrites Row(const LabelSetup& setup, const LabelRow& row) const override;
  PrinterWrites TestPatternRow(const LabelStock& stock, std::int64_t index) const override;
  std::optional<QrLabelGrid> QrGrid() const override;
  std::unique_ptr<CommandTracker> Tracker(const LabelStock& stock) const override;
  // <ESC>!?.
  const StatusQuestion* StatusAsked() const override;
  // A TSPL printer takes the media settings but the printing method, and
  // its DENSITY runs from 0 to 15.
  std::string MediaFault(const ZplMedia& media) const override;
};

}  // namespace sw
