#pragma once
// What each kind of job sends to the printer, label by label. The jobs on
// the screen and on the command line print through these, so that the
// same labels give the same bytes whichever way they were asked for.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "channel/printer_channel.h"
#include "label/label_setup.h"

namespace sw {

// What a job is called where the printer keeps a list of jobs (a spooler's
// queue): the program's name, the label name when there is one, and what
// the job prints ("STRIPEWRIGHT STOCKROOM 3 labels").
std::string JobTitle(std::string_view label_name, std::string_view contents);
// "1 label", "3 labels".
std::string LabelCount(std::uint64_t count);

// The test pattern's start: ESC "2", line spacing 1/6 inch.
void StartTestPattern(PrinterChannel& printer, const LabelSetup& setup = {});
// One pass on row `row` of the job: a mark on every label of the row (on
// one-inch stock five rows of a space and 32 asterisks and a blank line,
// six line ends at 1/6 inch: one inch, on either kind of printer) and the
// paper moved on to the next row. Returns once it has reached the printer
// (or the printer was given up).
void PrintTestPatternPass(PrinterChannel& printer, const LabelSetup& setup = {}, std::int64_t row = 0);
// Row `row` of a typed job (counted from the job's first row): its labels
// side by side, one to the stock's across, laid out for the kind of
// printer, and the advance to the next row: ESC "3" 2 and the motion that
// completes the pitch (on one-inch stock, 9-pin: 39 line ends at 2/216
// inch after the label's own 138/216; 24-pin: 32 at 2/180 after its
// 116/180). Like every label, they count as printed once they have reached
// the printer.
void PrintTypedRow(PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name,
                   std::span<const std::string_view> texts, std::int64_t row);
// A series row and its advance: the labels and the same motion; the labels
// left the spacing at 2 units, so no spacing command is needed.
void PrintSeriesRow(PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name,
                    std::span<const std::string_view> texts, std::int64_t row);
// Before a typed-label or series job's first label: what the printer is
// set to for the job (a thermal printer's media settings); nothing for a
// dot-matrix printer.
void StartLabelJob(PrinterChannel& printer, const LabelSetup& setup);
// After a typed-label or series job, however it ended: ESC "2", back to
// 1/6-inch line spacing on either kind; then the job is over and the
// printer free.
void EndLabelJob(PrinterChannel& printer, const LabelSetup& setup = {});

}  // namespace sw
