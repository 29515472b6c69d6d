#pragma once
// Menu choice 3: a starting and an ending number, then one label for every
// number from the start upwards until it passes the end.

namespace sw {

struct Program;

void RunSeriesLabels(Program& p);

}  // namespace sw
