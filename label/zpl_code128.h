#pragma once
// Code 128 in ZPL II: the printer's own command (^BC) in mode N, where the
// field data names the start character and every switch and shift with
// ^BC's invocation codes (">:" start B, ">5" code C, ">8" FNC 1, ...), so
// the printer draws the very symbol characters the program chose. The
// printer adds the check character and the stop itself.

#include <cstdint>
#include <string>

#include "label/symbol.h"

namespace sw {

// The field that draws `symbol` (of the Code 128 family) with its top left
// corner at x, y, its module `module_dots` wide and its bars `height` dots
// tall, without the printer's own readable line.
std::string ZplCode128Field(std::int64_t x, std::int64_t y, int module_dots, std::int64_t height,
                            const Symbol& symbol);

}  // namespace sw
