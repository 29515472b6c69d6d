#pragma once
// Menu choice 3: a starting and an ending number, then one label for every
// number from the start upwards until it passes the end.

#include <cstddef>

namespace sw {

struct Program;

// Longest label text a symbol holds; a starting number written longer is refused.
inline constexpr std::size_t kSeriesTextMax = 28;

void RunSeriesLabels(Program& p);

}  // namespace sw
