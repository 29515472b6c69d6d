#include "jobs/label_job.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "jobs/job_output.h"
#include "lists/label_list.h"
#include "label/code39.h"
#include "label/printer_language.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// The job's start (the test pattern's, or a label job's media settings),
// its rows until the last, the printer given up, or `after_row` says stop;
// returns how far the job came: the end of its last whole row.
std::uint64_t PrintRows(PrinterChannel& printer, const LabelJob& job, const LabelJobHooks& hooks) {
  const LabelSetup& setup = job.setup;
  const bool test_pattern = job.kind == LabelRunKind::kTestPattern;
  if (test_pattern) {
    StartTestPattern(printer, setup);
  } else {
    StartLabelJob(printer, setup);
  }
  // A row of labels at a time (a test pattern's pass is a row of its own).
  const std::uint64_t across = test_pattern ? 1 : static_cast<std::uint64_t>(std::max(1, setup.stock.across));
  const std::uint64_t total = job.Total();
  std::uint64_t done = job.skip;
  std::vector<std::string_view> row;
  for (std::uint64_t i = job.skip; i < total; i += across) {
    const std::uint64_t row_end = std::min(total, i + across);
    const auto row_index = static_cast<std::int64_t>((i - job.skip) / across);
    if (hooks.before_row) hooks.before_row(i, row_end);
    row.clear();
    for (std::uint64_t j = i; j < row_end; ++j) row.push_back(job.Text(j));
    switch (job.kind) {
      case LabelRunKind::kTestPattern: PrintTestPatternPass(printer, setup, row_index); break;
      case LabelRunKind::kTyped: PrintTypedRow(printer, setup, job.name, row, row_index); break;
      case LabelRunKind::kSeries: PrintSeriesRow(printer, setup, job.name, row, row_index); break;
    }
    if (printer.PrinterAborted()) break;
    done = row_end;
    if (hooks.after_row && !hooks.after_row(i, row_end)) break;
  }
  return done;
}

// After the rows, however they ended: a label job's end as the menu's, or,
// for a test pattern or a printer given up, the printer closed all the
// same (a spooler's job then holds the labels printed so far).
void EndJob(PrinterChannel& printer, const LabelJob& job) {
  if (printer.PrinterAborted() || job.kind == LabelRunKind::kTestPattern) {
    printer.FinishJob();
  } else {
    EndLabelJob(printer, job.setup);
  }
}

// Why a text does not fit the stock's label; empty when it does. A 2-D
// symbol fits by its square of modules, a 1-D one by its length.
std::string TextFits(std::string_view text, const LabelSetup& setup) {
  const PrinterLanguage& language = LanguageFor(setup.kind);
  if (setup.symbology->IsMatrix()) {
    const std::string fault = language.MatrixFault(setup.symbology->Encode(text, setup).matrix, setup.stock);
    return fault.empty() ? fault : ShowText(text) + " does not fit the label" + language.FitResolution() + ": " + fault;
  }
  const std::size_t longest = language.LongestText(setup);
  const std::size_t length = setup.symbology->Length(text, setup);
  if (length <= longest) return {};
  return ShowText(text) + " does not fit the label" + language.FitResolution() + ": its bars carry " + std::to_string(length) +
         " characters, and the longest text that fits carries " + std::to_string(longest);
}

}  // namespace

std::uint64_t LabelJob::Total() const {
  if (kind == LabelRunKind::kTestPattern) return passes;
  if (!copies_end.empty()) return copies_end.back();
  return texts.size() * copies;
}

std::string_view LabelJob::Text(std::uint64_t i) const {
  if (kind == LabelRunKind::kTestPattern || texts.empty()) return {};
  if (copies_end.empty()) return texts[i / copies];
  const auto holding = std::upper_bound(copies_end.begin(), copies_end.end(), i);
  return texts[static_cast<std::size_t>(holding - copies_end.begin())];
}

LabelJobFault CheckLabelJob(const LabelJob& job, std::uint64_t max_labels) {
  if (std::string fault = CheckLabelName(job.name); !fault.empty()) {
    return {LabelJobFault::Kind::kName, 0, std::move(fault)};
  }
  if (job.kind != LabelRunKind::kTestPattern) {
    for (std::size_t i = 0; i < job.texts.size(); ++i) {
      std::string taken;
      std::size_t column = 0;
      std::string fault = ReadLabelText(job.texts[i], job.setup, taken, column);
      if (fault.empty()) fault = TextFits(job.texts[i], job.setup);
      if (!fault.empty()) return {LabelJobFault::Kind::kText, i, std::move(fault)};
    }
  }
  if (job.Total() > max_labels) {
    return {LabelJobFault::Kind::kTotal, 0,
            "the job holds " + std::to_string(job.Total()) + " labels, copies included, more than " +
                std::to_string(max_labels)};
  }
  return {};
}

LabelJobOutcome RunLabelJob(PrinterChannel& printer, const LabelJob& job, const LabelJobHooks& hooks) {
  LabelJobOutcome outcome;
  outcome.ready = printer.CheckPrinterReady();
  if (!outcome.ready) {
    outcome.given_up = true;
    outcome.reason = printer.GiveUpReason();
    return outcome;
  }
  if (hooks.ready) hooks.ready();
  const bool test_pattern = job.kind == LabelRunKind::kTestPattern;
  printer.TitleJob(JobTitle(job.name, test_pattern ? "test pattern" : LabelCount(job.Total() - job.skip)));
  const std::uint64_t done = PrintRows(printer, job, hooks);
  outcome.printed = done - job.skip;
  // A label cut short is finished now when the asker says so (the printer
  // taking bytes again at once); otherwise the next job's check finishes it.
  if (printer.PrinterAborted() && hooks.finish_cut && hooks.finish_cut()) {
    outcome.cut_label = done + 1;
    const PrinterChannel::CutLabel cut = printer.FinishCutLabel();
    if (hooks.cut) hooks.cut(done + 1, cut);
  }
  EndJob(printer, job);
  // Given up in the rows or at the job's end (a close never answered).
  outcome.given_up = printer.PrinterAborted();
  outcome.reason = printer.GiveUpReason();
  // Labels a network printer may have lost after taking them do not count
  // as printed.
  outcome.doubt = printer.InDoubt();
  if (outcome.doubt.first > 0) outcome.printed = std::min(outcome.printed, outcome.doubt.first - 1);
  // A job ended on the spooler's side prints none of its labels.
  outcome.lost = printer.JobLost();
  if (outcome.lost) outcome.printed = 0;
  outcome.summary = printer.TakeJobSummary();
  return outcome;
}

}  // namespace sw
