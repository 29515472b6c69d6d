#pragma once
// EPL2, the language of the older desktop thermal label printers: a label
// row is one form (N ... P1), each row placed by the printer itself on the
// stock its Q line gives, and a job leaves nothing to set back. Its
// printers have no QR command, so a QR label is refused for the kind.

#include <string>

#include "label/printer_language.h"

namespace sw {

class EplLanguage : public PrinterLanguage {
 public:
  explicit EplLanguage(int dpi) : dpi_(dpi) {}

  PrinterWrites StartLabels(const LabelSetup& setup) const override;
  PrinterWrites Row(const LabelSetup& setup, const LabelRow& row) const override;
  PrinterWrites RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const override;
  PrinterWrites EndLabels() const override { return {}; }
  PrinterWrites StartTestPattern(const LabelSetup& setup) const override { return StartLabels(setup); }
  PrinterWrites TestPatternRow(const LabelStock& stock, std::int64_t index) const override;
  int PaperStepsPerInch() const override { return dpi_; }
  int LabelSteps() const override;
  // What fits the label's width at the head's narrowest module, as ZPL.
  std::size_t LongestText(const LabelSetup& setup) const override;
  // The desk printers' head: the stock's head-width, else 4.09 in.
  RowLimit WidestRow(const LabelStock& stock) const override;
  std::unique_ptr<CommandTracker> Tracker(const LabelStock& stock) const override;
  bool PlacesOwnRows() const override { return true; }
  std::string FitResolution() const override { return " at " + std::to_string(dpi_) + " dpi"; }
  // ^ee.
  const StatusQuestion* StatusAsked() const override;
  std::string MediaFault(const ZplMedia& media) const override;

 private:
  int dpi_;
};

}  // namespace sw
