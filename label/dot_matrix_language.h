#pragma once
// What the Epson-compatible dot-matrix languages share: a label row is its
// name line, passes of bit-image graphics for the bars and its readable
// line, laid out at a line spacing of 2 steps, with the paper moved by
// line ends and ESC "J" and every part of a line placed by spaces or ESC
// "$"; the test pattern is rows of asterisks at 1/6-inch spacing. A kind
// of printer adds the graphics of its head: how a cell of bars is drawn and
// how the passes cover the bars.

#include <cstdint>
#include <string>
#include <vector>

#include "label/matrix_graphics.h"
#include "label/printer_language.h"
#include "label/qr_label_layout.h"

namespace sw {

class DotMatrixLanguage : public PrinterLanguage {
 public:
  PrinterWrites Row(const LabelSetup& setup, const LabelRow& row) const override;
  PrinterWrites RowAdvance(const LabelStock& stock, std::int64_t index, LabelJobKind job) const override;
  PrinterWrites AdvanceAfter(const LabelStock& stock, const LabelRow& row, LabelJobKind job) const override;
  PrinterWrites EndLabels() const override;
  PrinterWrites StartTestPattern(const LabelSetup& setup) const override;
  PrinterWrites TestPatternRow(const LabelStock& stock, std::int64_t index) const override;
  int PaperStepsPerInch() const override { return steps_per_inch_; }
  int LabelSteps() const override { return label_steps_; }
  // What fits from the bars' margin to the label's right edge with the
  // symbology's quiet zone; on the one-across 3.5 in stock the program was
  // made for, a symbology not held to it (Code 39) carries its most.
  std::size_t LongestText(const LabelSetup& setup) const override;
  // ESC/P followed on the stock's label grid.
  std::unique_ptr<CommandTracker> Tracker(const LabelStock& stock) const override;

  // A QR label's grid: places across in drawing units on the 1/60-inch
  // grid of ESC "$", down in the printer's steps, a module of whole
  // graphics columns and dot rows.
  std::optional<QrLabelGrid> QrGrid() const override;

 protected:
  DotMatrixLanguage(int steps_per_inch, int label_steps);

  // Drawing units in one step of paper motion.
  int UnitsPerStep() const { return kDrawingUnitsPerInch / steps_per_inch_; }

  // The head's graphics columns in an inch.
  virtual int ColumnsPerInch() const = 0;
  // The graphics commands and columns that draw one label's bars on one pass.
  virtual std::string BarCells(const DrawnBars& bars) const = 0;
  // The passes that cover the bars from `y` (in steps below the label's
  // top, where the first pass prints) down to bars.y + bars.height, each
  // pass the same graphics line (without its line end). Adds one write per
  // line and returns the steps the paper moved; the spacing must be 2 again
  // by the next line end.
  virtual int AddPasses(PrinterWrites& writes, const std::string& pass, const DrawnBars& bars, int y) const = 0;

  // How the head draws a 2-D symbol's module, the graphics command that
  // announces `columns` columns of it, a column's width in drawing units
  // and the steps from one dot row to the next.
  virtual MatrixDots MatrixHead() const = 0;
  virtual std::string MatrixGraphics(std::size_t columns) const = 0;
  virtual int MatrixColumnUnits() const = 0;
  virtual int DotRowSteps() const = 0;
  // How tall a line of text is, in steps: 1/8 inch on a 9-pin printer, the
  // 24 pins on a 24-pin one.
  virtual int TextSteps() const = 0;

  // Bytes and the line end that ends them.
  static std::string Line(std::string bytes);

 private:
  // A line's parts at their places across, in drawing units from the left
  // margin, as the bytes that put each there.
  struct Placed {
    int x = 0;
    std::string bytes;
  };
  static std::string PlaceAcross(const std::vector<Placed>& parts);
  // A graphics pass as the density strikes it: once, or twice at the same
  // place with the carriage returned between (the paper unmoved).
  static std::string Struck(const std::string& pass, PrintDensity density);
  // A line's text as the density prints it: draft, or in double-strike.
  static std::string TextLine(const std::string& text, PrintDensity density);
  // The symbol's passes, `passes` (one write per line), printed left to
  // right only when the density strikes twice.
  static void AddSymbolPasses(PrinterWrites& writes, PrinterWrites passes, PrintDensity density);
  // The left edge of each column's label, in drawing units on the 1/60-inch
  // grid of ESC "$".
  static std::vector<int> ColumnLefts(const LabelStock& stock, std::size_t count);
  // ESC "J" runs for `steps`, one write, nothing when 0.
  static void AddFeed(PrinterWrites& writes, std::int64_t steps);
  static void AddLineEnds(PrinterWrites& writes, std::int64_t count);
  // Where row `index` has its top edge, where its labels start (below it by
  // the top offset) and where the next row has its top edge, in steps.
  struct RowSteps {
    std::int64_t top = 0;
    std::int64_t start = 0;
    std::int64_t next = 0;
  };
  RowSteps StepsOfRow(const LabelStock& stock, std::int64_t index) const;
  // A row of 2-D symbols, from the row's top edge: the name line, the
  // passes that draw every symbol of the row at once, the readable line
  // where it fits. Its labels fit the stock (QrFitFault has nothing
  // against them).
  PrinterWrites MatrixRow(const LabelStock& stock, const LabelRow& row, PrintDensity density) const;
  // Where each label of such a row has its parts.
  std::vector<QrLabelPlaces> MatrixPlaces(const LabelStock& stock, const LabelRow& row) const;
  // The passes that cover the row's tallest symbol.
  int MatrixRowPasses(const LabelRow& row) const;
  // How far below the row's top edge (after its top offset) the paper
  // stands once the row's writes are done.
  int RowReach(const LabelStock& stock, const LabelRow& row) const;
  // The advance after a row that left the paper `row_steps` below its start.
  PrinterWrites AdvanceFrom(const LabelStock& stock, std::int64_t index, LabelJobKind job, int row_steps) const;

  int steps_per_inch_;
  int label_steps_;
};

}  // namespace sw
