/*
 * Turns each step of a job into printer commands and hands them to the channel. The language
 * picked by the setup's kind builds the strings, the channel sends them in order, and no state is
 * kept here between calls. A label job runs its start, its rows, then EndLabelJob; a test pattern
 * has its own start and passes, and its caller ends it with FinishJob.
 */
#include "jobs/job_output.h"

#include "label/label_drawing.h"
#include "label/printer_language.h"

namespace sw {
namespace {

void Send(PrinterChannel& printer, const PrinterWrites& writes) {
  for (const std::string& write : writes) printer.Write(write);
}

void PrintRow(PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name,
              std::span<const std::string_view> texts, std::int64_t row, LabelJobKind job) {
  const PrinterLanguage& language = LanguageFor(setup.kind);
  LabelRow labels{{}, row};
  labels.labels.reserve(texts.size());
  for (const std::string_view text : texts) labels.labels.push_back(DrawLabel(label_name, text, setup));
  Send(printer, language.Row(setup, labels));
  // The advance goes out before FinishLabel, so a row's end also covers the paper motion to the
  // next row.
  Send(printer, language.AdvanceAfter(setup.stock, labels, job));
  // One call ends the whole row, however many labels it holds; PrintLabelRows compares LabelsEnded
  // before and after to learn whether the row got through.
  printer.FinishLabel();
}

}  // namespace

std::string JobTitle(std::string_view label_name, std::string_view contents) {
  std::string title = "STRIPEWRIGHT ";
  // The space comes with the name, so an empty one gives "STRIPEWRIGHT test pattern".
  if (!label_name.empty()) title += std::string(label_name) + " ";
  return title + std::string(contents);
}

std::string LabelCount(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " label" : " labels");
}

void StartTestPattern(PrinterChannel& printer, const LabelSetup& setup) {
  Send(printer, LanguageFor(setup.kind).StartTestPattern(setup));
}

void PrintTestPatternPass(PrinterChannel& printer, const LabelSetup& setup, std::int64_t row) {
  Send(printer, LanguageFor(setup.kind).TestPatternRow(setup.stock, row));
  printer.FinishLabel();
}

void PrintTypedRow(PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name,
                   std::span<const std::string_view> texts, std::int64_t row) {
  PrintRow(printer, setup, label_name, texts, row, LabelJobKind::kTyped);
}

void PrintSeriesRow(PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name,
                    std::span<const std::string_view> texts, std::int64_t row) {
  PrintRow(printer, setup, label_name, texts, row, LabelJobKind::kSeries);
}

void StartLabelJob(PrinterChannel& printer, const LabelSetup& setup) {
  Send(printer, LanguageFor(setup.kind).StartLabels(setup));
}

void EndLabelJob(PrinterChannel& printer, const LabelSetup& setup) {
  Send(printer, LanguageFor(setup.kind).EndLabels());
  // Must come last: it closes the printer, so the closing commands have to be written first.
  printer.FinishJob();
}

}  // namespace sw
