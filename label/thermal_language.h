#pragma once
// What the thermal label languages (ZPL II, EPL2, TSPL) have in common: a
// head of so many dots to the inch that places every label row itself on
// the stock it is told, so the paper needs no motion between rows and a job
// leaves nothing to set back. How long a text may be, how long a label row
// is and how wide the head prints are worked out once, in the head's dots.

#include <cstddef>
#include <cstdint>
#include <string>

#include "label/printer_language.h"

namespace sw {

class ThermalLanguage : public PrinterLanguage {
 public:
  explicit ThermalLanguage(int dpi) : dpi_(dpi) {}

  PrinterWrites RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const override;
  PrinterWrites EndLabels() const override { return {}; }
  // A test pattern starts as a label job does, with the media settings.
  PrinterWrites StartTestPattern(const LabelSetup& setup) const override { return StartLabels(setup); }
  int PaperStepsPerInch() const override { return dpi_; }
  int LabelSteps() const override;
  // What fits the label's width at the head's narrowest module; a QR code
  // by its square of modules where the language draws one, else none.
  std::size_t LongestText(const LabelSetup& setup) const override;
  // The print head: the stock's head-width, else the usual head of the
  // printers of this resolution (4.09 in at 203 and 300 dpi, 832 and 1248
  // dots; 4.16 in at 600 dpi, 2496 dots).
  RowLimit WidestRow(const LabelStock& stock) const override;
  bool PlacesOwnRows() const override { return true; }
  std::string FitResolution() const override { return " at " + std::to_string(dpi_) + " dpi"; }

 protected:
  const int dpi_;
};

}  // namespace sw
