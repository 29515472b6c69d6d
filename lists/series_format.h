#pragma once
// A series of whole numbers written by a format, for numbers that keep a
// prefix and their leading zeros ("MCN %04d" from 4721 gives "MCN 4721",
// "BIN-%04d" from 7 gives "BIN-0007"). The menu's series does not use it:
// it counts as it always has.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "label/label_setup.h"

namespace sw {

// The largest magnitude FROM and TO may have: differences of two of them
// and a step still fit in 64 bits.
inline constexpr std::int64_t kMostSeriesMagnitude = 999'999'999'999'999'999;

struct SeriesFormat {
  // The text before and after the number, "%%" already made "%".
  std::string before;
  std::string after;
  // %0Nd: the number is written with at least N characters, zeros in
  // front (after a minus sign); %d: 0.
  std::size_t zero_width = 0;
};

// Reads a format that holds exactly one %d or %0Nd (N from 1 to 28) and
// otherwise only text and %%. Nothing, with `fault` saying why, for any
// other.
std::optional<SeriesFormat> ReadSeriesFormat(std::string_view format, std::string& fault);

// The number as the format writes it.
std::string FormatSeriesNumber(const SeriesFormat& format, std::int64_t number);

// A whole number of at most kMostSeriesMagnitude, with an optional minus
// or plus sign; nothing for anything else.
std::optional<std::int64_t> ReadWholeNumber(std::string_view text);

// The texts of the series FROM, FROM + step, ... as far as TO (not past
// it), each written by the format and checked as a label text under the
// Code 39 options. A step of 0, a step that leads away from TO, more than
// `max_labels` labels or a text that cannot be printed refuse the series:
// the result is empty and `fault` says why.
std::vector<std::string> FormattedSeries(const SeriesFormat& format, std::string_view format_text,
                                         std::int64_t from, std::int64_t to, std::int64_t step,
                                         std::size_t max_labels, const LabelSetup& setup,
                                         std::string& fault);

}  // namespace sw
