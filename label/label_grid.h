#pragma once
// Where the rows of labels of the stock begin, in the paper units of the
// printer (its language's steps: those of ESC "3" n and ESC "J" n): row k
// starts k pitches below the first, rounded to the nearest unit from the
// pitch in nanometres, as the printer languages place them, so that a pitch
// that is no whole number of units does not drift over a long job.

#include <cstdint>

#include "label/label_stock.h"

namespace sw {

struct LabelGrid {
  // 216 on a 9-pin printer, 180 on a 24-pin one; 0 when no grid is known.
  int units_per_inch = 0;
  // From the top of one label to the top of the next.
  std::int64_t pitch_nm = 0;

  bool Known() const { return units_per_inch > 0 && pitch_nm > 0; }
  // The top of label k (k >= 0), in units below the first label's top.
  std::int64_t LabelTop(std::int64_t k) const;
  // The first label top at `position` or below it (position >= 0).
  std::int64_t NextTop(std::int64_t position) const;

  bool operator==(const LabelGrid&) const = default;
};

}  // namespace sw
