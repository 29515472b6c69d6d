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

// The settings of a stock a fault is about, so that a settings file can
// name the line that gave them.
struct StockSettings {
  bool size = false;  // the label's width and pitch
  bool across = false;
  bool column_pitch = false;
  bool widest_row = false;  // the carriage or the print head's width
  bool left = false;
  bool top = false;
};

// Empty when every label of the stock fits the printer; otherwise what is
// wrong, naming the limit ("4 labels across reach 10 in, past the 8 in
// carriage"), and in `about` (when given) the settings it is about.
std::string CheckStockFits(const LabelSetup& setup, StockSettings* about = nullptr);

}  // namespace sw
