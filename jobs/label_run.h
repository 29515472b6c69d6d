#pragma once
// A run of labels printed without a screen, a row of the stock at a time:
// what the command line and the print server print the same way, so that
// the same labels give the same bytes whichever asked for them.

#include <cstdint>
#include <functional>
#include <string_view>

#include "channel/printer_channel.h"
#include "label/label_setup.h"

namespace sw {

enum class LabelRunKind { kTyped, kSeries, kTestPattern };

struct LabelRun {
  LabelRunKind kind = LabelRunKind::kTyped;
  std::string_view name;  // on top of every label
  // Labels [first, total) of the run are printed; rows are counted from
  // `first`, as a run resumed there starts on the stock's first row.
  std::uint64_t first = 0;
  std::uint64_t total = 0;
  // The text of label i (nothing for a test pattern).
  std::function<std::string_view(std::uint64_t i)> text;
};

// Before a row of labels [first, end) goes out.
using BeforeRow = std::function<void(std::uint64_t first, std::uint64_t end)>;
// Once a row of labels [first, end) is whole at the printer: false ends the
// run there.
using AfterRow = std::function<bool(std::uint64_t first, std::uint64_t end)>;

// The run's start (the test pattern's, or a label job's media settings),
// its rows until the last, the printer given up, or `after_row` says stop;
// returns how far the run came: the end of its last whole row. The run's
// end is EndLabelRun's.
std::uint64_t PrintLabelRun(PrinterChannel& printer, const LabelSetup& setup, const LabelRun& run,
                            const BeforeRow& before_row, const AfterRow& after_row);

// After the run, however it ended: a label job's end as the menu's, or,
// for a test pattern or a printer given up, the printer closed all the
// same (a spooler's job then holds the labels printed so far).
void EndLabelRun(PrinterChannel& printer, const LabelSetup& setup, LabelRunKind kind);

}  // namespace sw
