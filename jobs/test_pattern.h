#pragma once
// Menu choice 1: test patterns, one label at a time, to line the stock up.

namespace sw {

struct Program;

void PrintTestPattern(Program& p);

}  // namespace sw
