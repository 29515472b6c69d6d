#pragma once
// A printer language: what a printer of one kind is sent for a row of
// labels drawn without a printer in mind (label/label_drawing.h), for a
// job's end and for the test pattern; what finishes a command the printer
// was left inside; and what a printer that answers is asked of its state.
// A language is one file and one row of the table of kinds
// (label/printer_languages.cpp); nothing else knows its bytes.
//
// Rows are where the stock puts them: row `index` of a job has its top
// edge index × pitch below the top of the job's first row, and its labels
// stand in the stock's columns from the left. Each row is placed from that
// exact position, so a pitch that is no whole number of the printer's
// steps does not drift over a long job.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/command_tracker.h"
#include "label/label_drawing.h"
#include "label/label_setup.h"
#include "label/label_stock.h"
#include "label/printer_kind.h"
#include "label/qr_label_layout.h"
#include "printer_port/status_question.h"

namespace sw {

// The two label jobs differ in one byte run only: a typed job sets the
// label's line spacing again before it moves on to the next row.
enum class LabelJobKind { kTyped, kSeries };

// One row of a job's labels, left to right from the stock's first column:
// one to `across` of them, fewer only in a job's last row.
struct LabelRow {
  std::vector<LabelDrawing> labels;
  std::int64_t index = 0;
};

// What a language sends, as the channel's write operations in order: each
// holds only whole commands, and a job stops (the channel sending what it
// holds) only between them.
using PrinterWrites = std::vector<std::string>;

class PrinterLanguage {
 public:
  virtual ~PrinterLanguage() = default;

  // Before a job's first label: what the printer is to be set to for the
  // job (a thermal printer's media settings); nothing by default.
  virtual PrinterWrites StartLabels(const LabelSetup& setup) const {
    static_cast<void>(setup);
    return {};
  }
  // The row's labels, from the row's top edge, on the setup's stock.
  virtual PrinterWrites Row(const LabelSetup& setup, const LabelRow& row) const = 0;
  // After row `index`: the paper motion that brings the next row's top
  // edge to where this row's was.
  virtual PrinterWrites RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const = 0;
  // The same after the row itself, for a language whose rows differ in how
  // far they reach (a row of QR codes is as tall as its tallest symbol).
  virtual PrinterWrites AdvanceAfter(const LabelStock& stock, const LabelRow& row, LabelJobKind job) const {
    return RowAdvance(stock, row.index, job);
  }
  // After a job of labels, however it ended: the printer as a job found it.
  virtual PrinterWrites EndLabels() const = 0;
  // Before a test pattern's first row: as StartLabels, and what the
  // pattern itself needs.
  virtual PrinterWrites StartTestPattern(const LabelSetup& setup) const = 0;
  // One pass of the test pattern: a mark on every label of row `index`,
  // and the motion to the next row.
  virtual PrinterWrites TestPatternRow(const LabelStock& stock, std::int64_t index) const = 0;

  // The printer's unit of paper motion, and how far down a label's drawing
  // reaches in it: the shortest pitch a label fits.
  virtual int PaperStepsPerInch() const = 0;
  virtual int LabelSteps() const = 0;
  // The most symbol characters (the setup's symbology's Length) a label's
  // symbol may carry on the setup's stock: by default as many as the
  // symbology carries at all.
  virtual std::size_t LongestText(const LabelSetup& setup) const;
  // The grid a QR label is laid out on; nothing for a language that draws
  // no 2-D symbols.
  virtual std::optional<QrLabelGrid> QrGrid() const { return std::nullopt; }
  // The most characters of any kind a QR code of the setup's level may
  // carry and still fit the setup's label, whatever they are: what a
  // field's width or a series' number is held to.
  std::size_t LongestMatrixText(const LabelSetup& setup) const;
  // Why a label of the stock does not hold a 2-D symbol of the matrix
  // (naming the label it needs); empty when it does.
  std::string MatrixFault(const SymbolMatrix& matrix, const LabelStock& stock) const;
  // How wide a row of labels may reach from the printer's left margin, and
  // what limits it: a dot-matrix printer's carriage by default.
  struct RowLimit {
    std::int64_t nm = 0;
    std::string_view what;  // "carriage"
  };
  virtual RowLimit WidestRow(const LabelStock& stock) const { return {stock.carriage_nm, "carriage"}; }

  // Where a printer of this language stands in what it was sent, from a
  // job's first label on `stock`: what finishes a command a give-up cut.
  virtual std::unique_ptr<CommandTracker> Tracker(const LabelStock& stock) const = 0;
  // True when the printer places each row of labels itself (a format of
  // its own per row) instead of being moved down the stock by the
  // program's paper motion.
  virtual bool PlacesOwnRows() const { return false; }
  // How a text that does not fit names the resolution the fit depends on
  // (" at 203 dpi"); empty where the fit does not depend on the printer.
  virtual std::string FitResolution() const { return {}; }
  // What a printer that can answer is asked at every readiness check and
  // label end; nothing when the language has no such question.
  virtual const StatusQuestion* StatusAsked() const { return nullptr; }
  // Why the language cannot take the media settings (naming the setting
  // and what its printers take); empty when it takes them all.
  virtual std::string MediaFault(const ZplMedia& media) const {
    static_cast<void>(media);
    return {};
  }
};

// The language of a printer of the kind.
const PrinterLanguage& LanguageFor(PrinterKind kind);

// The tracker of a run's printer: its language's, on the run's stock, the
// paper standing on a label's top now.
std::unique_ptr<CommandTracker> CommandTrackerFor(const LabelSetup& setup);

}  // namespace sw
