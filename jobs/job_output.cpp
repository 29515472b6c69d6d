#include "jobs/job_output.h"

#include "label/label_layout.h"
#include "label/printer_commands.h"

namespace sw {
namespace {

// Five of these and a blank line at 1/6 inch move the paper one inch.
constexpr std::string_view kPatternRow = " ********************************";
constexpr int kPatternRows = 5;
void AdvanceToNextLabel(PrinterChannel& printer, PrinterKind kind) {
  for (int i = AdvanceLineEnds(kind); i > 0; --i) printer.WriteLine();
}

}  // namespace

std::string JobTitle(std::string_view label_name, std::string_view contents) {
  std::string title = "STRIPEWRIGHT ";
  if (!label_name.empty()) title += std::string(label_name) + " ";
  return title + std::string(contents);
}

std::string LabelCount(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " label" : " labels");
}

void StartTestPattern(PrinterChannel& printer) { printer.Write(kSpacingOneSixth); }

void PrintTestPatternPass(PrinterChannel& printer) {
  for (int row = 0; row < kPatternRows; ++row) printer.WriteLine(kPatternRow);
  printer.WriteLine();
  printer.FinishLabel();
}

void PrintTypedLabel(PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name,
                     std::string_view text) {
  PrintLabel(printer, setup.kind, label_name, text, setup.code39);
  // The label left the spacing at 2 units already; this job sets it again
  // before its advance, and the printer stream keeps those bytes.
  printer.Write(kLabelLineSpacing);
  AdvanceToNextLabel(printer, setup.kind);
  printer.FinishLabel();
}

void PrintSeriesLabel(PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name,
                      std::string_view text) {
  PrintLabel(printer, setup.kind, label_name, text, setup.code39);
  AdvanceToNextLabel(printer, setup.kind);
  printer.FinishLabel();
}

void EndLabelJob(PrinterChannel& printer) {
  printer.Write(kSpacingOneSixth);
  printer.FinishJob();
}

}  // namespace sw
