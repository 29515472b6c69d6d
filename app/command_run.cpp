#include "app/command_run.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_report.h"
#include "app/command_watch.h"
#include "channel/printer_channel.h"
#include "jobs/job_output.h"
#include "jobs/label_run.h"
#include "label/code39.h"
#include "label/printer_command_state.h"
#include "label/printer_language.h"
#include "lists/csv_list.h"
#include "lists/label_list.h"
#include "lists/series_count.h"
#include "lists/series_format.h"
#include "system/list_file.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// What a run prints: `total` labels (or test patterns), label i with the
// text texts[i / copies], or, when each text has a count of its own, the
// text whose run of copies holds label i.
struct Plan {
  std::string unit;
  std::uint64_t total = 0;
  std::vector<std::string> texts;
  std::uint64_t copies = 1;
  // Beside `texts` when each has its own count: the number of labels up to
  // and including that text's copies.
  std::vector<std::uint64_t> copies_end;

  std::string_view Text(std::uint64_t i) const {
    if (texts.empty()) return {};
    if (copies_end.empty()) return texts[i / copies];
    const auto holding = std::upper_bound(copies_end.begin(), copies_end.end(), i);
    return texts[static_cast<std::size_t>(holding - copies_end.begin())];
  }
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
          ? ReadCsvList(file.bytes, file.name, command.csv, command.max_labels, command.label.code39)
          : ReadLabelList(file.bytes, file.name, command.max_labels, command.label.code39);
  if (!list.error.empty()) return list.error;
  plan.unit = "label";
  plan.texts = std::move(list.texts);
  plan.copies = command.copies;
  plan.total = plan.texts.size() * plan.copies;
  if (!list.copies.empty()) {
    plan.copies_end.reserve(list.copies.size());
    plan.total = 0;
    for (const std::uint64_t copies : list.copies) plan.copies_end.push_back(plan.total += copies);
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
  plan.texts = FormattedSeries(*format, format_text, *from, *to, command.step.value_or(1), command.max_labels,
                               command.label.code39, fault);
  plan.total = plan.texts.size();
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
  plan.texts = std::move(series.texts);
  plan.total = plan.texts.size();
  return {};
}

// Every text must fit the label: on a thermal printer, its width at the
// narrowest module the head draws.
std::string CheckTextsFit(const CommandLine& command, const Plan& plan) {
  const PrinterLanguage& language = LanguageFor(command.label.kind);
  const int dpi = language.PaperStepsPerInch();
  const std::size_t longest = language.LongestText(command.label.stock);
  for (const std::string& text : plan.texts) {
    const std::size_t length = Code39Length(text, command.label.code39);
    if (length <= longest) continue;
    return ShowText(text) + " does not fit the label at " + std::to_string(dpi) + " dpi: its bars carry " +
           std::to_string(length) + " characters, and the longest text that fits carries " +
           std::to_string(longest);
  }
  return {};
}

std::string PlanRun(const CommandLine& command, int standard_input, CommandHost& host, Plan& plan) {
  switch (command.command) {
    case Command::kPrint: return PlanList(command, standard_input, host, plan);
    case Command::kSeries: return PlanSeries(command, plan);
    case Command::kTestPattern:
      plan.unit = "test pattern";
      plan.total = command.passes;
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
  if (fault.empty()) fault = CheckTextsFit(command, plan);
  // A stop signal before the first label ends the run at once: nothing
  // was printed, so there is nothing to resume.
  if (fault == kStoppedWhilePlanning || host.StopRequests() > 0) return stopped_status();
  if (fault.empty() && command.skip >= plan.total) {
    fault = "--skip " + std::to_string(command.skip) + " leaves none of the " + std::to_string(plan.total) +
            " " + plan.unit + (plan.total == 1 ? "" : "s") + " to print";
  }
  if (!fault.empty()) {
    host.Tell("stripewright: " + fault + "\n");
    return kExitUsage;
  }

  CommandReport report(host, plan.unit, plan.total, command.skip);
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

  printer.FollowCommands(CommandTrackerFor(command.label));
  if (!printer.CheckPrinterReady()) {
    report.Summary(printed);
    return host.StopRequests() > 0 ? stopped_status() : kExitPrinterNotReady;
  }
  const bool test_pattern = command.command == Command::kTestPattern;
  printer.TitleJob(
      JobTitle(command.name, test_pattern ? "test pattern" : LabelCount(plan.total - command.skip)));
  const LabelRunKind kind = test_pattern                         ? LabelRunKind::kTestPattern
                            : command.command == Command::kPrint ? LabelRunKind::kTyped
                                                                 : LabelRunKind::kSeries;
  const LabelRun run{.kind = kind,
                     .name = command.name,
                     .first = command.skip,
                     .total = plan.total,
                     .text = [&plan](std::uint64_t i) { return plan.Text(i); }};
  const std::uint64_t done = PrintLabelRun(
      printer, command.label, run, [&](std::uint64_t first, std::uint64_t) { report.Progress(first + 1, plan.Text(first)); },
      [&](std::uint64_t, std::uint64_t end) {
        printed = end - command.skip;
        // A stop signal takes effect once the label being printed is whole.
        return host.StopRequests() == 0;
      });
  printed = done - command.skip;
  // A label cut short is finished if the printer takes bytes again at once,
  // and said; a reader of standard output that has ended has nothing left
  // to finish.
  const bool reader_gone = watch.refusal_is_final && watch.refusal_is_final();
  if (printer.PrinterAborted() && !reader_gone) {
    report.Cut(command.skip + printed + 1, printer.FinishCutLabel());
  }
  // The job ends as the menu's job of the same kind ends.
  EndLabelRun(printer, command.label, kind);
  // Labels a network printer may have lost after taking them do not count
  // as printed (the job's summary names them).
  if (const PrinterChannel::LabelsInDoubt doubt = printer.InDoubt(); doubt.first > 0) {
    printed = std::min(printed, doubt.first - 1);
  }
  // A job ended on the spooler's side prints none of its labels: the run
  // printed nothing, and goes on from its own first label.
  if (printer.JobLost()) printed = 0;
  report.Summary(printed, printer.TakeJobSummary());
  if (host.StopRequests() > 0) return stopped_status();
  if (printer.PrinterAborted()) return kExitPrinterNotReady;
  return 0;
}

}  // namespace sw
