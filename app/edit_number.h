#pragma once
// The numeric entry field of the main menu: digits and a leading minus sign,
// up to `width` cells, ended by one of the exit keys, which it reports
// through EntryStatus.

#include <cstdint>

namespace sw {

struct Program;

void EditNumber(Program& p, std::int16_t& value, int width, int column, int row);

}  // namespace sw
