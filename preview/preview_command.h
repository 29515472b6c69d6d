#pragma once
// The stripewright-preview command: reads a captured printer stream, checks
// it as it arrives and draws it to a PNG or PDF file.
//
//   stripewright-preview [--pins 9|24] [--dpi N] [--max-size N] FILE -o OUT.png|OUT.pdf
//
// FILE may be "-" for standard input. Exit status: 0 when the picture was
// written (or the help or version shown), 1 when the stream was refused, was
// empty or too long, or a file could not be read or written, 2 for a wrong
// command line. Whenever the status is not 0, no picture is written (one cut
// short by a failed write is removed).

#include <ostream>
#include <span>
#include <string>

namespace sw::preview {

inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// args are the command-line words after the program name; standard_input
// is the descriptor "-" reads. The progress bar goes to err, and only when
// err_is_terminal.
int RunPreview(std::span<const std::string> args, int standard_input, std::ostream& out, std::ostream& err,
               bool err_is_terminal);

}  // namespace sw::preview
