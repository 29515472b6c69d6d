#pragma once
// The stripewright-preview command: reads a captured printer stream, checks
// it and draws it to a PNG or PDF file.
//
//   stripewright-preview [--dpi N] FILE -o OUT.png|OUT.pdf
//
// FILE may be "-" for standard input. Exit status: 0 when the picture was
// written, 1 when the stream was refused or a file could not be read or
// written, 2 for a wrong command line.

#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace sw::preview {

inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// args are the command-line words after the program name. The progress bar
// goes to err, and only when err_is_terminal.
int RunPreview(std::span<const std::string> args, std::istream& standard_input, std::ostream& out,
               std::ostream& err, bool err_is_terminal);

}  // namespace sw::preview
