#pragma once
// The label stock a job prints on: the size of one label, how many labels
// stand side by side in a row, and where the printer's first label sits.
// Lengths are whole nanometres, so that sizes given in inches (down to
// 1/64) and in millimetres (to six places) are held exactly and label k of
// a long job is placed from k × pitch without rounding piling up.

#include <cstdint>

namespace sw {

inline constexpr std::int64_t kNanometresPerInch = 25'400'000;
inline constexpr std::int64_t kNanometresPerMillimetre = 1'000'000;

struct LabelStock {
  // One label, left edge to right edge.
  std::int64_t width_nm = 7 * kNanometresPerInch / 2;
  // From the top of one label to the top of the next.
  std::int64_t pitch_nm = kNanometresPerInch;
  // Labels side by side in a row (1 to 4).
  int across = 1;
  // From one label's left edge to the next one's in a row; 0 means the
  // label's width.
  std::int64_t column_pitch_nm = 0;
  // The widest line a dot-matrix printer takes.
  std::int64_t carriage_nm = 8 * kNanometresPerInch;
  // The print head of a thermal printer; 0: its kind's usual head.
  std::int64_t head_width_nm = 0;
  // Every label of a job is moved right and down by these.
  std::int64_t left_nm = 0;
  std::int64_t top_nm = 0;

  bool operator==(const LabelStock&) const = default;
};

}  // namespace sw
