#pragma once
// ZPL II, the language of thermal label printers: a label row is one
// format, the paper needs no motion of its own between rows (each format
// is one row long), and a job leaves nothing to set back.

#include <string>

#include "label/printer_language.h"

namespace sw {

class ZplLanguage : public PrinterLanguage {
 public:
  explicit ZplLanguage(int dpi) : dpi_(dpi) {}

  PrinterWrites StartLabels(const LabelSetup& setup) const override;
  PrinterWrites Row(const LabelSetup& setup, const LabelRow& row) const override;
  PrinterWrites RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const override;
  PrinterWrites EndLabels() const override { return {}; }
  PrinterWrites StartTestPattern(const LabelSetup& setup) const override { return StartLabels(setup); }
  PrinterWrites TestPatternRow(const LabelStock& stock, std::int64_t index) const override;
  int PaperStepsPerInch() const override { return dpi_; }
  int LabelSteps() const override;
  // What fits the label's width at the head's narrowest module.
  std::size_t LongestText(const LabelSetup& setup) const override;
  std::optional<QrLabelGrid> QrGrid() const override;
  // The print head: the stock's head-width, else the usual head of the
  // printers of this resolution.
  RowLimit WidestRow(const LabelStock& stock) const override;
  std::unique_ptr<CommandTracker> Tracker(const LabelStock& stock) const override;
  bool PlacesOwnRows() const override { return true; }
  std::string FitResolution() const override { return " at " + std::to_string(dpi_) + " dpi"; }
  // ~HS.
  const StatusQuestion* StatusAsked() const override;

 private:
  int dpi_;
};

}  // namespace sw
