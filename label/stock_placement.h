#pragma once
// Where the label stock puts each label of a job, and whether a stock fits
// the printer at all.

#include <cstdint>
#include <string>

#include "label/label_setup.h"
#include "label/label_stock.h"

namespace sw {

// The pitch limits: a label's drawing must fit one pitch, and no stock is
// taller than this.
inline constexpr std::int64_t kLongestPitchNm = 22 * kNanometresPerInch;

// From one label's left edge to the next one's in a row.
std::int64_t ColumnPitchNm(const LabelStock& stock);
// The left edge of the label in `column` (0 to across - 1), from the
// printer's left margin, the left offset included.
std::int64_t ColumnLeftNm(const LabelStock& stock, int column);
// A length as a user writes it: inches to three places, trailing zeros
// dropped ("1.5 in").
std::string InchesText(std::int64_t nm);
// The nearest of `per_inch` steps to a length (halves upwards).
std::int64_t NearestSteps(std::int64_t nm, std::int64_t per_inch);

// Empty when every label of the stock fits the printer; otherwise what is
// wrong, naming the limit ("4 labels across of 2.5 in each reach 10.5 in,
// past the 8 in carriage").
std::string CheckStockFits(const LabelSetup& setup);

}  // namespace sw
