#pragma once
// One label job, whoever asks for it: what to print (LabelJob), one check
// of it before anything is sent (CheckLabelJob) and one runner that prints
// it and says how it ended (RunLabelJob). The command line and the print
// server each build a LabelJob and word its outcome; neither repeats the
// sequence, so the same job gives the same bytes and the same refusal
// whichever asked for it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "label/label_setup.h"
#include "channel/printer_channel.h"
#include "lists/series_number.h"

namespace sw {

enum class LabelRunKind { kTyped, kSeries, kTestPattern };

struct LabelJob {
  LabelRunKind kind = LabelRunKind::kTyped;
  std::string name;  // on top of every label
  // kTyped and kSeries: the texts in order, each `copies` times in a row,
  // or, when `copies_end` is given, each as often as its own count: beside
  // `texts`, the number of labels up to and including that text's copies.
  std::vector<std::string> texts;
  std::uint64_t copies = 1;
  std::vector<std::uint64_t> copies_end;
  // kSeries as the menu counts it while it prints (how many numbers it
  // holds is known only once it is printed): from `first`, one label for
  // every number until one passes `last`. Without it, the series is `texts`.
  struct Counted {
    SeriesNumber first;
    SeriesNumber last;
  };
  std::optional<Counted> counted;
  // kTestPattern: how many patterns.
  std::uint64_t passes = 1;
  // Labels left out at the start (a run resumed): rows are counted from
  // the first label printed, as a resumed run starts on the stock's first row.
  std::uint64_t skip = 0;
  // At most this many labels after those skipped (a run that prints again
  // only the labels in doubt); none: to the end.
  std::optional<std::uint64_t> count;
  // The printer's kind, stock, Code 39 variant and media settings.
  LabelSetup setup;

  // How many labels (or patterns) the job holds; for a counted series,
  // not known before it is printed, the most a series could hold.
  std::uint64_t Total() const;
  // Where the run ends: the total, or `count` labels after those skipped.
  std::uint64_t End() const { return count ? std::min(Total(), skip + *count) : Total(); }
  // The text of label `i` (0-based; nothing for a test pattern).
  std::string_view Text(std::uint64_t i) const;
};

// What CheckLabelJob found wrong first.
struct LabelJobFault {
  enum class Kind { kNone, kName, kText, kTotal };
  Kind kind = Kind::kNone;
  std::size_t text = 0;  // kText: the index of the text in `texts`
  // One line, without the asker's prefix: CheckLabelName's words for the
  // name; for a text, why it does not fit ("'AAAAAAAAAAAA' does not fit
  // the label at 203 dpi: its bars carry 12 characters, and the longest
  // text that fits carries 9"); for the total, how many labels it holds.
  std::string message;
  bool operator==(const LabelJobFault&) const = default;
};

// Why a text's symbol does not fit the stock's label, in the refusal's
// words; empty when it does. A 2-D symbol fits by its square of modules, a
// 1-D one by how many symbol characters it needs. Every mode asks this one.
std::string LabelFitFault(std::string_view text, const LabelSetup& setup);

// The name, every text against the Code 39 variant and against what the
// printer's language fits on the stock, and the total (copies included)
// against `max_labels`.
LabelJobFault CheckLabelJob(const LabelJob& job, std::uint64_t max_labels);

// How a run of a job ended.
struct LabelJobOutcome {
  // The printer was ready when the job started (else nothing was sent).
  bool ready = false;
  // Labels after the skipped ones that the printer holds whole: not those a
  // network printer may have lost, none when the spooler lost the job.
  std::uint64_t printed = 0;
  // Labels after the skipped ones that reached the printer whole, those in
  // doubt among them.
  std::uint64_t whole = 0;
  // The printer was given up, and why (a job `after_row` stopped is not).
  bool given_up = false;
  std::string reason;
  // The label (1-based in the whole job) cut short by a give-up, and what
  // the printer got of it (waiting for a reader that holds it, finished,
  // still inside a command), and whether the printer holds the labels it
  // took until it is ready again.
  std::optional<std::uint64_t> cut_label;
  PrinterChannel::CutLabel cut;
  // The label (1-based after the skipped ones) a reset cut, printed again
  // whole; 0 when none.
  std::uint64_t restarted = 0;
  // A job the spooler ended on its side: none of its labels print.
  bool lost = false;
  // Labels a network printer may have lost after taking them.
  PrinterChannel::LabelsInDoubt doubt;
  // Where the job went, as the port says it ("job labels-42 queued on labels").
  std::string summary;
};

// Labels in doubt that labels confirmed after them leave alone: a printer
// that reset the connection with them unread took the cut label again
// whole on a new connection, and that connection's end confirmed the
// labels after them. Those confirmed count, and only the ones in doubt are
// to print again.
struct DoubtBeforeConfirmed {
  std::uint64_t first = 0;      // the first in doubt, 0-based after the skipped labels
  std::uint64_t count = 0;      // how many are in doubt
  std::uint64_t confirmed = 0;  // of the run's whole labels, those that count printed
};
// The run's labels in doubt when they are so; none when there are none,
// the job was lost, or no label after them was confirmed.
std::optional<DoubtBeforeConfirmed> ConfirmedAfterDoubt(const LabelJobOutcome& outcome);

struct LabelJobHooks {
  // Once the printer was found ready, before anything is sent.
  std::function<void()> ready = nullptr;
  // Once the job's start went out, before its first row.
  std::function<void()> started = nullptr;
  // Before a row of labels [first, end) goes out, its first label's text
  // beside: false ends the job before it.
  std::function<bool(std::uint64_t first, std::uint64_t end, std::string_view text)> before_row = nullptr;
  // A printer given up inside a row ends the job at once; the menu asks
  // `before_row` once more instead, which shows why it stops.
  bool ask_after_give_up = false;
  // Once a row of labels [first, end) is whole at the printer: false ends
  // the job there.
  std::function<bool(std::uint64_t first, std::uint64_t end)> after_row = nullptr;
  // At a give-up inside a label: whether to finish the cut label now, and
  // what came of it (label 1-based in the whole job).
  std::function<bool()> finish_cut = nullptr;
  std::function<void(std::uint64_t label, const PrinterChannel::CutLabel& cut)> cut = nullptr;
};

// How far the rows of a job came.
struct LabelRows {
  // The end of the last row whole at the printer.
  std::uint64_t done = 0;
  // Every row was sent (the last may have been cut by a give-up); false
  // when `before_row` or `after_row` ended the job, or a give-up did.
  bool all_sent = false;
};

// The job's start (the test pattern's, or a label job's media settings)
// and its rows, a row of the stock at a time, until the last, the printer
// given up, or a hook says stop. The menu's jobs print so, their
// readiness, title and end their own; RunLabelJob does the rest.
LabelRows PrintLabelRows(PrinterChannel& printer, const LabelJob& job, const LabelJobHooks& hooks);

// The job on `printer` (following the commands of the job's language, as
// the asker set it to: the print server's channel keeps its tracker from
// job to job): the readiness check, the title, the job's start, its rows
// until the last, the printer given up or `after_row` says stop, the cut
// label finished when asked, and the job's end; then what the printer's
// side says of labels in doubt and of a job lost.
LabelJobOutcome RunLabelJob(PrinterChannel& printer, const LabelJob& job, const LabelJobHooks& hooks);

// What a give-up left of label `label`, in a few words for the menu's row
// or the server's log ("label 3 was cut after 812 bytes: check that the
// stock is lined up"); empty when it left nothing to say (a label taken
// back out of a capture file, or none cut).
std::string CutLabelWords(std::uint64_t label, const PrinterChannel::CutLabel& cut);
// The same for a label a reset cut and the channel printed again whole.
std::string RestartedLabelWords(std::uint64_t label);
// The same for a label cut by a server killed while it printed, printed
// again whole after the printer got what finishes it.
std::string KilledLabelWords(std::uint64_t label);

}  // namespace sw
