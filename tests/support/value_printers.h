#pragma once
// How test failures show the program's own values: by what they mean rather
// than as raw bytes.

#include <ostream>

#include "jobs/series_number.h"

namespace sw {

// The text the number prints as, then its three fields.
void PrintTo(const SeriesNumber& value, std::ostream* out);

}  // namespace sw
