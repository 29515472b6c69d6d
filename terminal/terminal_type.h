#pragma once
// What a terminal type can do, looked up in the terminal database without
// sending anything to the terminal (kept apart from terminal_backend.cpp:
// the database's header defines a macro for every capability name).

#include <string>

namespace sw {

// Why a terminal of `type` cannot show the program's screen, as the end of
// a sentence for the user; empty when it can. It cannot when `type` is null
// or empty (TERM is not set), unknown, or lacks cursor addressing or
// clearing. `fd` is the terminal's output.
std::string WhyTerminalCannotDraw(const char* type, int fd);

}  // namespace sw
