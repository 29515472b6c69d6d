// Where the labels of the stock begin, in the printer's units.

#include "label/label_grid.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Label k begins k pitches down, rounded to the nearest unit, so a pitch of
// no whole number of units never drifts.
TEST(LabelGrid, LabelTopsAreWholePitchesRoundedToTheNearestUnit) {
  const LabelGrid inch{.units_per_inch = 216, .pitch_nm = kNanometresPerInch};
  EXPECT_EQ(inch.LabelTop(3), 648);
  EXPECT_EQ(inch.NextTop(1), 216);
  EXPECT_EQ(inch.NextTop(216), 216);
  // 25 mm on a 24-pin printer: 177.17 units.
  const LabelGrid metric{.units_per_inch = 180, .pitch_nm = 25 * kNanometresPerMillimetre};
  EXPECT_EQ(metric.LabelTop(1), 177);
  EXPECT_EQ(metric.LabelTop(1000), 177165);
  EXPECT_EQ(metric.NextTop(178), 354);
  EXPECT_EQ(metric.NextTop(177166), 177343);
}

}  // namespace
}  // namespace sw
