#include "label/label_grid.h"

namespace sw {

std::int64_t LabelGrid::LabelTop(std::int64_t k) const {
  // k * pitch in nanometres, as units, rounded to the nearest: the whole
  // units of a pitch times k, then k times its fraction (which stays far
  // from overflowing for any job a printer can print).
  const std::int64_t scaled_pitch = pitch_nm * units_per_inch;
  const std::int64_t whole = scaled_pitch / kNanometresPerInch;
  const std::int64_t fraction = scaled_pitch % kNanometresPerInch;
  return k * whole + (k * fraction + kNanometresPerInch / 2) / kNanometresPerInch;
}

std::int64_t LabelGrid::NextTop(std::int64_t position) const {
  if (position <= 0) return 0;
  // The label at or just above `position`, then forward to the first top
  // that is not above it.
  std::int64_t k = static_cast<std::int64_t>(static_cast<double>(position) * kNanometresPerInch /
                                             (static_cast<double>(pitch_nm) * units_per_inch));
  while (k > 0 && LabelTop(k) > position) --k;
  while (LabelTop(k) < position) ++k;
  return LabelTop(k);
}

}  // namespace sw
