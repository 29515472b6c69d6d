#include "jobs/label_run.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "jobs/job_output.h"

namespace sw {

std::uint64_t PrintLabelRun(PrinterChannel& printer, const LabelSetup& setup, const LabelRun& run,
                            const BeforeRow& before_row, const AfterRow& after_row) {
  const bool test_pattern = run.kind == LabelRunKind::kTestPattern;
  if (test_pattern) {
    StartTestPattern(printer, setup);
  } else {
    StartLabelJob(printer, setup);
  }
  // A row of labels at a time (a test pattern's pass is a row of its own).
  const std::uint64_t across = test_pattern ? 1 : static_cast<std::uint64_t>(std::max(1, setup.stock.across));
  std::uint64_t done = run.first;
  std::vector<std::string_view> row;
  for (std::uint64_t i = run.first; i < run.total; i += across) {
    const std::uint64_t row_end = std::min(run.total, i + across);
    const auto row_index = static_cast<std::int64_t>((i - run.first) / across);
    if (before_row) before_row(i, row_end);
    row.clear();
    for (std::uint64_t j = i; j < row_end; ++j) row.push_back(run.text ? run.text(j) : std::string_view());
    const std::uint64_t ended = printer.LabelsEnded();
    switch (run.kind) {
      case LabelRunKind::kTestPattern: PrintTestPatternPass(printer, setup, row_index); break;
      case LabelRunKind::kTyped: PrintTypedRow(printer, setup, run.name, row, row_index); break;
      case LabelRunKind::kSeries: PrintSeriesRow(printer, setup, run.name, row, row_index); break;
    }
    // A row the printer was given up at counts when it reached the printer
    // whole all the same.
    if (printer.LabelsEnded() == ended) break;
    done = row_end;
    if (printer.PrinterAborted()) break;
    if (after_row && !after_row(i, row_end)) break;
  }
  return done;
}

void EndLabelRun(PrinterChannel& printer, const LabelSetup& setup, LabelRunKind kind) {
  if (printer.PrinterAborted() || kind == LabelRunKind::kTestPattern) {
    printer.FinishJob();
  } else {
    EndLabelJob(printer, setup);
  }
}

}  // namespace sw
