#pragma once
// The numeric entry field of the main menu: digits and a leading minus sign,
// up to `width` cells, ended by one of the exit keys, which it reports
// through EntryStatus.

#include <cstdint>

#include "ui/screen.h"

namespace sw {

void EditNumber(Screen& screen, std::int16_t& value, int width, int column, int row);

}  // namespace sw
