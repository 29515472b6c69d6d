#pragma once
// Lengths of label stock as a user writes them, in a profile or on the
// command line: a number and its unit, inches or millimetres
// ("3.5in", "101.6mm", "15/16in", "1-7/16in", "0.5 mm"), and a label's
// size as WIDTH x PITCH ("4in x 1.5in"). Held in whole nanometres. And a
// whole stock as the listing, the menu and the messages show it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "label/label_stock.h"

namespace sw {

// The longest length the program takes anywhere: far beyond any stock, and
// small enough that no sum of a stock's lengths can overflow.
inline constexpr std::int64_t kMaxLengthNm = 1000 * 25'400'000LL;

// A length of zero or more: a decimal number (at most six places), a
// fraction A/B, or a whole number and a fraction (1-7/16, or 1 7/16),
// then "in" or "mm", a blank between them allowed. Rounded to the nearest
// nanometre. None when the text is not such a length or is longer than
// kMaxLengthNm.
std::optional<std::int64_t> ReadLength(std::string_view text);

struct StockSize {
  std::int64_t width_nm = 0;
  std::int64_t pitch_nm = 0;
};
// WIDTH x PITCH, each a length as ReadLength takes it; "x", "X" or "×"
// between them.
std::optional<StockSize> ReadStockSize(std::string_view text);

// What a message says a length must look like.
inline constexpr std::string_view kLengthForm = "a number and in or mm, such as 3.5in, 88.9mm or 15/16in";

// A length as the program shows it: in inches when it is a whole number of
// 1/100000 inch ("3.5in", "1.4375in"), else in millimetres ("25mm").
std::string LengthText(std::int64_t nm);

// How the listing and messages describe a stock: "3.5in x 1in", and for
// several across "3.5in x 1in, 2 across 3.6in apart", then any offsets and
// a carriage other than 8 inches.
std::string StockText(const LabelStock& stock);

}  // namespace sw
