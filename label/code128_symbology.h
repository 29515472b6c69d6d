#pragma once
// Code 128 as a symbology: every ASCII character 0 to 127, in the code
// sets that take the fewest symbol characters, with the modulo-103 check
// character the symbology always has. GS1-128 (label/gs1_128_symbology.h)
// is drawn the same way; what they share is here.

#include <string>
#include <string_view>
#include <vector>

#include "label/symbology.h"

namespace sw {

const Symbology& Code128Symbology();

// The symbol of Code 128 values (start, data, check; label/code128.h), the
// stop added, with `readable` under it.
Symbol Code128SymbolOf(const std::vector<int>& values, std::string readable);

// Code 128's modules on a head, the same for both symbologies: a module of
// two columns at 120 dpi and the nearest to 0.25 mm on a finer head, bars
// one column narrower and spaces one column wider than their modules.
ModuleDots Code128DotMatrixModule(int columns_per_inch);
// The width in dots of a symbol of `length` data characters: the start,
// the check and every data character 11 modules (three bars, three
// spaces), the stop 13 (four bars, three spaces).
std::int64_t Code128WidthDots(std::size_t length, const ModuleDots& module);

// The most symbol characters between start and check a symbol of either
// carries: 48, the most GS1 lets a symbol carry.
inline constexpr std::size_t kMaxCode128Length = 48;

}  // namespace sw
