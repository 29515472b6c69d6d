#pragma once
// The stripewright-preview command: reads a captured printer stream, checks
// it as it arrives and draws it to a PNG or PDF file.
//
//   stripewright-preview [--pins 9|24] [--dpi N] [--max-size N] FILE -o OUT.png|OUT.pdf
//
// with -P NAME (or STRIPEWRIGHT_PROFILE, or the files' default) and the
// stock options of stripewright choosing the label stock whose outlines
// are drawn, and the printer's kind unless --pins is given.
//
// FILE may be "-" for standard input. Exit status: 0 when the picture was
// written (or the help or version shown), 1 when the stream was refused, was
// empty or too long, or a file could not be read or written, 2 for a wrong
// command line. Whenever the status is not 0, no picture is written (one cut
// short by a failed write is removed).

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "label/printer_kind.h"
#include "profiles/printer_profiles.h"

namespace sw::preview {

inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// args are the command-line words after the program name; standard_input
// is the descriptor "-" reads. The progress bar goes to err, and only when
// err_is_terminal. `profiles` are those of printers.conf, `profile_setting`
// the STRIPEWRIGHT_PROFILE variable (null or empty when unset).
// Why the preview cannot draw the streams of a kind whose row names no
// reader ("cannot draw the streams of a stub printer"); nothing when it
// can.
std::optional<std::string> CannotDraw(const PrinterKindRow& row);

int RunPreview(std::span<const std::string> args, int standard_input, std::ostream& out, std::ostream& err,
               bool err_is_terminal, const PrinterProfiles& profiles = {}, const char* profile_setting = nullptr);

}  // namespace sw::preview
