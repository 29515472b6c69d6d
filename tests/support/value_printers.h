#pragma once
// How test failures show the program's own values: by what they mean rather
// than as raw bytes.

#include <ostream>

#include "app/command_line.h"
#include "lists/series_number.h"
#include "label/label_setup.h"

namespace sw {

// The text the number prints as, then its three fields.
void PrintTo(const SeriesNumber& value, std::ostream* out);

// A parsed command line field by field, as `{command: print, name: "A", ...}`.
void PrintTo(Command value, std::ostream* out);
void PrintTo(PrinterKind value, std::ostream* out);
void PrintTo(const LabelSetup& value, std::ostream* out);
void PrintTo(const CommandLine& value, std::ostream* out);

}  // namespace sw
