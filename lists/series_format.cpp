/*
 * Turns a format text and a range of whole numbers into label texts, or into a message saying why
 * not. The format is split once into the text before the number, the text after it and a zero
 * width; each number is then written between those two and checked as a label text.
 * FormattedSeries works from that split format and takes the original text only to quote it in a
 * fault.
 */
#include "lists/series_format.h"

#include <cstdio>

#include "lists/label_list.h"
#include "label/code39.h"
#include "system/outside_text.h"

namespace sw {
namespace {

// The widest %0Nd: no wider than a label's text.
constexpr std::size_t kMostZeroWidth = 28;

std::string Quoted(std::string_view text) { return "'" + ShowText(text) + "'"; }

constexpr std::string_view kShape = "; it takes one %d or %0Nd (and %% for a percent sign)";

// Reads "%d" or "%0Nd" at the start of `rest` (past the "%"); false when it
// is not one of them.
bool ReadConversion(std::string_view& rest, SeriesFormat& format) {
  if (rest.starts_with('d')) {
    rest.remove_prefix(1);
    return true;
  }
  // A width needs the leading zero, so "%4d" is refused here.
  if (!rest.starts_with('0')) return false;
  std::size_t at = 1;
  std::size_t width = 0;
  // Reading stops once the width passes 28, so it reaches 289 at most and a long run of digits
  // cannot overflow.
  while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && width <= kMostZeroWidth) {
    width = width * 10 + static_cast<std::size_t>(rest[at] - '0');
    ++at;
  }
  // Both "%0d", with no digit after the zero, and "%00d", with a width of 0, are refused.
  if (at == 1 || width == 0 || width > kMostZeroWidth || at >= rest.size() || rest[at] != 'd') return false;
  format.zero_width = width;
  rest.remove_prefix(at + 1);
  return true;
}

}  // namespace

std::optional<SeriesFormat> ReadSeriesFormat(std::string_view format_text, std::string& fault) {
  SeriesFormat format;
  bool number_seen = false;
  std::string_view rest = format_text;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    std::string& text = number_seen ? format.after : format.before;
    if (c != '%') {
      text += c;
      continue;
    }
    if (rest.starts_with('%')) {
      rest.remove_prefix(1);
      text += '%';
      continue;
    }
    // A doubled percent sign is dealt with above, so it may follow the number; any other percent
    // sign after the number ends here.
    if (number_seen) {
      fault = Quoted(format_text) + " holds more than one number" + std::string(kShape);
      return std::nullopt;
    }
    if (!ReadConversion(rest, format)) {
      fault = Quoted(format_text) + " is not a format of a whole number" + std::string(kShape) +
              ", N from 1 to " + std::to_string(kMostZeroWidth);
      return std::nullopt;
    }
    number_seen = true;
  }
  if (!number_seen) {
    fault = Quoted(format_text) + " holds no number" + std::string(kShape);
    return std::nullopt;
  }
  return format;
}

std::string FormatSeriesNumber(const SeriesFormat& format, std::int64_t number) {
  char digits[48];
  // The width includes the minus sign: with 4, 7 becomes 0007 and -7 becomes -007. A width of 0
  // pads nothing.
  std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(format.zero_width),
                static_cast<long long>(number));
  return format.before + digits + format.after;
}

std::optional<std::int64_t> ReadWholeNumber(std::string_view text) {
  bool negative = false;
  if (text.starts_with('-') || text.starts_with('+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    // Checked before it grows, so that 19 digits cannot overflow.
    if (value > (kMostSeriesMagnitude - (digit - '0')) / 10) return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  return negative ? -value : value;
}

std::vector<std::string> FormattedSeries(const SeriesFormat& format, std::string_view format_text,
                                         std::int64_t from, std::int64_t to, std::int64_t step,
                                         std::size_t max_labels, const LabelSetup& setup,
                                         std::string& fault) {
  const std::string span = "the series from " + std::to_string(from) + " to " + std::to_string(to);
  // The division by the stride below needs a step other than 0.
  if (step == 0) {
    fault = "--step 0 never reaches the end of a series";
    return {};
  }
  // Equal ends pass with a step of either sign and give one label.
  if ((step > 0 && from > to) || (step < 0 && from < to)) {
    fault = span + " counts " + (from > to ? "down" : "up") + ", but --step is " + std::to_string(step) +
            (from > to ? "; give a negative --step" : "; give a positive --step");
    return {};
  }
  // Both ends and the step are within 10^18, so none of this overflows.
  const std::uint64_t distance = static_cast<std::uint64_t>(to > from ? to - from : from - to);
  const std::uint64_t stride = static_cast<std::uint64_t>(step > 0 ? step : -step);
  // The division drops an incomplete last step: 1 to 10 by 4 gives 9 / 4 + 1 = 3 labels, namely 1,
  // 5 and 9.
  const std::uint64_t count = distance / stride + 1;
  if (count > max_labels) {
    fault = span + " holds " + std::to_string(count) + " labels, more than " + std::to_string(max_labels);
    return {};
  }

  std::vector<std::string> texts;
  texts.reserve(count);
  std::int64_t number = from;
  // i has already grown when the step is chosen, so the last round adds 0 and number stays on the
  // last label.
  for (std::uint64_t i = 0; i < count; ++i, number += i < count ? step : 0) {
    const std::string written = FormatSeriesNumber(format, number);
    std::string text;
    std::size_t column = 0;
    const std::string why = ReadLabelText(written, setup, text, column);
    if (!why.empty()) {
      fault = Quoted(format_text) + " writes " + std::to_string(number) + " as " + Quoted(written) + ": " + why;
      return {};
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace sw
