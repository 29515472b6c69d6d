#include "jobs/label_job.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "jobs/job_output.h"
#include "lists/label_list.h"
#include "label/code39.h"
#include "label/printer_language.h"
#include "system/outside_text.h"

namespace sw {
namespace {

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

}  // namespace

std::string LabelFitFault(std::string_view text, const LabelSetup& setup) {
  const PrinterLanguage& language = LanguageFor(setup.kind);
  if (setup.symbology->IsMatrix()) {
    // A kind whose language has no 2-D symbols refuses the symbology
    // itself, whatever the text.
    if (!language.QrGrid()) {
      return std::string(NameOf(*setup.symbology)) + " symbols cannot be printed on a printer of kind " +
             std::string(NameOf(setup.kind));
    }
    const std::string fault = language.MatrixFault(setup.symbology->Encode(text, setup).matrix, setup.stock);
    return fault.empty() ? fault : ShowText(text) + " does not fit the label" + language.FitResolution() + ": " + fault;
  }
  const std::size_t longest = language.LongestText(setup);
  const std::size_t length = setup.symbology->Length(text, setup);
  if (length <= longest) return {};
  return ShowText(text) + " does not fit the label" + language.FitResolution() + ": its bars carry " + std::to_string(length) +
         " characters, and the longest text that fits carries " + std::to_string(longest);
}

LabelRows PrintLabelRows(PrinterChannel& printer, const LabelJob& job, const LabelJobHooks& hooks) {
  const LabelSetup& setup = job.setup;
  const bool test_pattern = job.kind == LabelRunKind::kTestPattern;
  if (test_pattern) {
    StartTestPattern(printer, setup);
  } else {
    StartLabelJob(printer, setup);
  }
  if (hooks.started) hooks.started();
  // A row of labels at a time (a test pattern's pass is a row of its own).
  const std::uint64_t across = test_pattern ? 1 : static_cast<std::uint64_t>(std::max(1, setup.stock.across));
  const std::uint64_t total = job.End();
  LabelRows rows{.done = job.skip, .all_sent = false};
  // A counted series: the next number to print, and the row's texts.
  std::optional<SeriesNumber> next;
  if (job.counted) next = job.counted->first;
  std::vector<std::string> counted_texts;
  std::vector<std::string_view> row;
  for (std::uint64_t i = job.skip;; i += across) {
    row.clear();
    bool series_done = false;
    if (next) {
      // The row's first number always prints, however it stands to the
      // last; then numbers until the row is full or one passes the last.
      counted_texts.assign(1, next->ToText());
      for (;;) {
        *next = next->PlusOne();
        series_done = *next > job.counted->last;
        if (series_done || counted_texts.size() == across) break;
        counted_texts.push_back(next->ToText());
      }
      row.assign(counted_texts.begin(), counted_texts.end());
    } else {
      if (i >= total) break;
      for (std::uint64_t j = i; j < std::min(total, i + across); ++j) row.push_back(job.Text(j));
    }
    const std::uint64_t row_end = i + row.size();
    const auto row_index = static_cast<std::int64_t>((i - job.skip) / across);
    if (hooks.before_row && !hooks.before_row(i, row_end, row.empty() ? std::string_view() : row.front())) {
      return rows;
    }
    const std::uint64_t ended = printer.LabelsEnded();
    switch (job.kind) {
      case LabelRunKind::kTestPattern: PrintTestPatternPass(printer, setup, row_index); break;
      case LabelRunKind::kTyped: PrintTypedRow(printer, setup, job.name, row, row_index); break;
      case LabelRunKind::kSeries: PrintSeriesRow(printer, setup, job.name, row, row_index); break;
    }
    const bool last = next ? series_done : row_end >= total;
    // A printer given up ends the job at once, or lets the asker say why.
    const auto given_up = [&] {
      rows.all_sent = last;
      return !hooks.ask_after_give_up || last;
    };
    // A row the printer was given up at counts when the last look at the
    // printer found it read whole all the same.
    if (printer.LabelsEnded() == ended) {
      if (given_up()) return rows;
      continue;
    }
    rows.done = row_end;
    if (hooks.after_row && !hooks.after_row(i, row_end)) return rows;
    if (printer.PrinterAborted()) {
      if (given_up()) return rows;
      continue;
    }
    if (last) break;
  }
  rows.all_sent = true;
  return rows;
}

std::uint64_t LabelJob::Total() const {
  if (kind == LabelRunKind::kTestPattern) return passes;
  if (counted) return UINT64_MAX;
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
      if (fault.empty()) fault = LabelFitFault(job.texts[i], job.setup);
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
  printer.TitleJob(JobTitle(job.name, test_pattern ? "test pattern" : LabelCount(job.End() - job.skip)));
  std::uint64_t done = PrintLabelRows(printer, job, hooks).done;
  // A label cut short is finished now when the asker says so (the printer
  // taking bytes again at once); otherwise the next job's check finishes it.
  if (printer.PrinterAborted()) {
    const bool finish = hooks.finish_cut && hooks.finish_cut();
    outcome.cut = finish ? printer.FinishCutLabel() : printer.LastCut();
    // The labels of the cut row print together at its print command.
    const std::uint64_t across =
        job.kind == LabelRunKind::kTestPattern ? 1 : static_cast<std::uint64_t>(std::max(1, job.setup.stock.across));
    const std::uint64_t row_end = std::min(job.End(), done + across);
    outcome.cut.labels = std::max<std::uint64_t>(1, row_end - done);
    // What finishes a print command the printer took up to its last byte
    // makes it print the row: those labels count.
    if (outcome.cut.printed) done = row_end;
    if (outcome.cut.bytes > 0) outcome.cut_label = done + 1;
    if (finish && hooks.cut) hooks.cut(done + 1, outcome.cut);
  }
  outcome.printed = done - job.skip;
  outcome.whole = outcome.printed;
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
  outcome.restarted = printer.RestartedLabel();
  return outcome;
}

std::optional<DoubtBeforeConfirmed> ConfirmedAfterDoubt(const LabelJobOutcome& outcome) {
  const PrinterChannel::LabelsInDoubt& doubt = outcome.doubt;
  if (doubt.first == 0 || doubt.last >= outcome.whole || doubt.last < doubt.first || outcome.lost) {
    return std::nullopt;
  }
  const std::uint64_t count = doubt.last - doubt.first + 1;
  return DoubtBeforeConfirmed{.first = doubt.first - 1, .count = count, .confirmed = outcome.whole - count};
}

std::string RestartedLabelWords(std::uint64_t label) {
  return "label " + std::to_string(label) + " was cut by a reset and printed again whole: check that the stock is "
         "lined up";
}

std::string KilledLabelWords(std::uint64_t label) {
  return "label " + std::to_string(label) + " was cut when the server was killed and is printed again whole after "
         "what finishes the printer's command: check that the stock is lined up";
}

std::string CutLabelWords(std::uint64_t label, const PrinterChannel::CutLabel& cut) {
  using Left = PrinterChannel::CutLabel::Left;
  const std::string named = "label " + std::to_string(label);
  if (cut.waiting && cut.whole) return named + " may still print: it waits in the pipe its reader holds";
  if (cut.may_have_printed) return named + " may have printed: the printer took its print command but for the last byte";
  if (cut.left != Left::kInside && cut.left != Left::kFinished) return {};
  return named + " was cut after " + std::to_string(cut.bytes) + (cut.bytes == 1 ? " byte" : " bytes") +
         ": check that the stock is lined up";
}

}  // namespace sw
