#pragma once
// How test failures show the program's own values: by what they mean rather
// than as raw bytes.

#include <ostream>

#include "app/command_line.h"
#include "lists/series_number.h"
#include "label/label_setup.h"
#include "printer_port/printer_port.h"

namespace sw {

// The text the number prints as, then its three fields.
void PrintTo(const SeriesNumber& value, std::ostream* out);

// A parsed command line field by field, as `{command: print, name: "A", ...}`.
void PrintTo(Command value, std::ostream* out);
void PrintTo(PrinterKind value, std::ostream* out);
void PrintTo(const LabelSetup& value, std::ostream* out);
void PrintTo(const CommandLine& value, std::ostream* out);

// A port's answer as its status byte in hex and, when it has one, its
// reason: `0x11 (printer not taking data)`.
void PrintTo(const PortAnswer& value, std::ostream* out);
// A port's answer checked against the status byte alone (its reason, shown
// when the check fails, is checked where a test says which it must be).
inline bool operator==(const PortAnswer& answer, int status) { return answer.status == status; }

}  // namespace sw
