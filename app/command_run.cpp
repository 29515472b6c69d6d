#include "app/command_run.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_report.h"
#include "app/command_watch.h"
#include "channel/printer_channel.h"
#include "jobs/job_output.h"
#include "jobs/label_job.h"
#include "label/code39.h"
#include "label/printer_language.h"
#include "label/printer_language.h"
#include "lists/csv_list.h"
#include "lists/label_list.h"
#include "lists/series_count.h"
#include "lists/series_format.h"
#include "system/list_file.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// What a run prints: the label job, and what one of its labels is called.
struct Plan {
  std::string unit;
  LabelJob job;
};

// A plan's fault when a stop signal ended it before anything was printed.
constexpr std::string_view kStoppedWhilePlanning = "stopped";

// The labels of a list file or a delimited file, each `copies` times in a
// row, or as often as its row says.
std::string PlanList(const CommandLine& command, int standard_input, CommandHost& host, Plan& plan) {
  const ListFile file = ReadListFile(command.list, command.max_labels, standard_input,
                                     [&] { return host.StopRequests() > 0; },
                                     command.csv_list ? kCsvBytesPerRow : kListBytesPerLabel);
  if (file.stopped) return std::string(kStoppedWhilePlanning);
  if (!file.error.empty()) return file.error;
  LabelListResult list =
      command.csv_list
          ? ReadCsvList(file.bytes, file.name, command.csv, command.max_labels, command.label)
          : ReadLabelList(file.bytes, file.name, command.max_labels, command.label);
  if (!list.error.empty()) return list.error;
  plan.unit = "label";
  plan.job.kind = LabelRunKind::kTyped;
  plan.job.texts = std::move(list.texts);
  plan.job.copies = command.copies;
  if (!list.copies.empty()) {
    plan.job.copies_end.reserve(list.copies.size());
    std::uint64_t total = 0;
    for (const std::uint64_t copies : list.copies) plan.job.copies_end.push_back(total += copies);
  }
  return {};
}

// A series of whole numbers written by --format (or plainly, with --step
// alone), counted exactly in steps of --step.
std::string PlanFormattedSeries(const CommandLine& command, Plan& plan) {
  const std::string format_text = command.series_format.value_or("%d");
  std::string fault;
  const std::optional<SeriesFormat> format = ReadSeriesFormat(format_text, fault);
  if (!format) return "--format: " + fault;
  const std::optional<std::int64_t> from = ReadWholeNumber(command.from);
  const std::optional<std::int64_t> to = ReadWholeNumber(command.to);
  if (!from || !to) {
    return std::string(command.series_format ? "--format" : "--step") + " counts whole numbers of up to 18 digits; " +
           ShowText(!from ? command.from : command.to) + " is not one";
  }
  plan.unit = "label";
  plan.job.kind = LabelRunKind::kSeries;
  plan.job.texts = FormattedSeries(*format, format_text, *from, *to, command.step.value_or(1), command.max_labels,
                                   command.label, fault);
  return fault;
}

// The numbers of a series, read, counted and written as menu choice 3 does
// it: the first label always, then one for every number until it passes
// the end.
std::string PlanSeries(const CommandLine& command, Plan& plan) {
  if (command.series_format || command.step) return PlanFormattedSeries(command, plan);
  CountedSeries series = CountSeries(command.from, command.to, command.max_labels, command.label.code39);
  switch (series.fault) {
    case CountedSeries::Fault::kNone: break;
    case CountedSeries::Fault::kTooLong:
      return "NUMBER TOO LARGE: " + ShowText(command.from) + " is written with more than the " +
             std::to_string(kMaxLabelText) + " characters a label holds";
    case CountedSeries::Fault::kNeverEnds:
      return "the series from " + ShowText(command.from) + " to " + ShowText(command.to) + " never ends: from " +
             series.stuck_at + " on, adding 1 no longer changes the number";
    case CountedSeries::Fault::kTooMany:
      return "the series from " + ShowText(command.from) + " to " + ShowText(command.to) + " holds more than " +
             std::to_string(command.max_labels) + " labels";
  }
  plan.unit = "label";
  plan.job.kind = LabelRunKind::kSeries;
  plan.job.texts = std::move(series.texts);
  return {};
}

// The job checked as every asker checks one, worded for the command line.
std::string CheckPlan(const CommandLine& command, const Plan& plan) {
  const LabelJobFault fault = CheckLabelJob(plan.job, command.max_labels);
  switch (fault.kind) {
    case LabelJobFault::Kind::kNone: return {};
    case LabelJobFault::Kind::kName: return "--name: " + fault.message;
    case LabelJobFault::Kind::kText: return fault.message;
    case LabelJobFault::Kind::kTotal:
      return "the list holds " + std::to_string(plan.job.Total()) + " labels with their copies, more than the " +
             std::to_string(command.max_labels) + " of --max-labels";
  }
  return {};
}

std::string PlanRun(const CommandLine& command, int standard_input, CommandHost& host, Plan& plan) {
  switch (command.command) {
    case Command::kPrint: return PlanList(command, standard_input, host, plan);
    case Command::kSeries: return PlanSeries(command, plan);
    case Command::kTestPattern:
      plan.unit = "test pattern";
      plan.job.kind = LabelRunKind::kTestPattern;
      plan.job.passes = command.passes;
      return {};
    default: return "not a command that prints";
  }
}

}  // namespace

int RunCommand(const CommandLine& command, PrinterPort& port, CommandHost& host, int standard_input) {
  const auto stopped_status = [&] { return 128 + host.StopSignal(); };
  const bool to_standard_output = command.printer && *command.printer == "-";
  if (to_standard_output && host.StandardOutputIsATerminal()) {
    host.Tell("stripewright: --printer - sends the printer's bytes to standard output, which is a terminal; "
              "send them to a file or a program (| lp -o raw)\n");
    return kExitUsage;
  }
  Plan plan;
  std::string fault = PlanRun(command, standard_input, host, plan);
  plan.job.name = command.name;
  plan.job.skip = command.skip;
  plan.job.count = command.count;
  plan.job.setup = command.label;
  if (fault.empty()) fault = CheckPlan(command, plan);
  // A stop signal before the first label ends the run at once: nothing
  // was printed, so there is nothing to resume.
  if (fault == kStoppedWhilePlanning || host.StopRequests() > 0) return stopped_status();
  const std::uint64_t total = plan.job.Total();
  if (fault.empty() && command.skip >= total) {
    fault = "--skip " + std::to_string(command.skip) + " leaves none of the " + std::to_string(total) + " " +
            plan.unit + (total == 1 ? "" : "s") + " to print";
  }
  if (!fault.empty()) {
    host.Tell("stripewright: " + fault + "\n");
    return kExitUsage;
  }

  CommandReport report(host, plan.unit, plan.job.End(), command.skip);
  CommandWatch watch(host, report, command.wait_seconds);
  // A program reading standard output that has ended cannot come back.
  if (to_standard_output) watch.refusal_is_final = [&] { return host.StandardOutputReaderGone(); };
  PrinterChannel printer(port, watch);
  std::uint64_t printed = 0;  // by this run, after those skipped
  // A second stop signal ends the run at once, wherever it stands.
  watch.on_second_stop = [&] {
    report.Summary(printed);
    std::exit(stopped_status());
  };

  const LabelJobHooks hooks{
      .before_row =
          [&](std::uint64_t first, std::uint64_t, std::string_view text) {
            report.Progress(first + 1, text);
            return true;
          },
      .after_row =
          [&](std::uint64_t, std::uint64_t end) {
            printed = end - command.skip;
            // A stop signal takes effect once the label being printed is whole.
            return host.StopRequests() == 0;
          },
      // A label cut short is finished if the printer takes bytes again at
      // once, and said; a reader of standard output that has ended has
      // nothing left to finish.
      .finish_cut = [&] { return !(watch.refusal_is_final && watch.refusal_is_final()); },
      .cut = [&](std::uint64_t label, const PrinterChannel::CutLabel& cut) { report.Cut(label, cut); },
  };
  printer.FollowCommands(CommandTrackerFor(command.label));
  const LabelJobOutcome outcome = RunLabelJob(printer, plan.job, hooks);
  if (!outcome.ready) {
    report.Summary(0);
    return host.StopRequests() > 0 ? stopped_status() : kExitPrinterNotReady;
  }
  std::uint64_t printed_whole = outcome.printed;
  std::string advice;
  // Labels in doubt before labels the printer confirmed (a connection it
  // reset, the cut label printed again whole on the next one): those
  // confirmed count, and only the ones in doubt are to print again.
  if (const std::optional<DoubtBeforeConfirmed> doubt = ConfirmedAfterDoubt(outcome)) {
    printed_whole = doubt->confirmed;
    advice = "print only them again with --skip " + std::to_string(command.skip + doubt->first) + " --count " +
             std::to_string(doubt->count);
    if (const std::uint64_t end = command.skip + outcome.whole; end < plan.job.End()) {
      advice += ", and the rest with --skip " + std::to_string(end);
    }
  }
  // A label a reset cut is named last, after what is to print again.
  std::string job = outcome.summary;
  if (outcome.restarted > 0) {
    std::string& last = advice.empty() ? job : advice;
    last += (last.empty() ? "" : "; ") + RestartedLabelWords(command.skip + outcome.restarted);
  }
  report.Summary(printed_whole, job, outcome.cut, outcome.reason, advice);
  if (host.StopRequests() > 0) return stopped_status();
  if (outcome.given_up) return kExitPrinterNotReady;
  return 0;
}

}  // namespace sw
