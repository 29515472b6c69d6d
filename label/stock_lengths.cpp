/*
 * Turns lengths and label sizes typed by a user into whole nanometres, and nanometres back into
 * text. ReadLength strips the unit and hands the rest to Number, which picks Decimal or Fraction;
 * the value stays an exact ratio until the single rounding at the end. ReadStockSize splits at the
 * cross and reads each side with ReadLength. Any part that does not parse makes the whole text
 * fail, with no partial result.
 */
#include "label/stock_lengths.h"

#include <array>

#include "label/label_stock.h"

namespace sw {
namespace {

struct Unit {
  std::string_view name;
  std::int64_t nm;
};
constexpr std::array<Unit, 2> kUnits{{{"in", kNanometresPerInch}, {"mm", kNanometresPerMillimetre}}};

// Decimal places a length may have: a millimetre to six places is a whole
// number of nanometres.
constexpr std::size_t kMostPlaces = 6;
// Digits each part of a number may have: more is far beyond any stock, and
// with at most five a number times a unit's nanometres fits in 64 bits.
constexpr std::size_t kMostDigits = 5;

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A run of 1 to `most` decimal digits.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t most = kMostDigits) {
  if (text.empty() || text.size() > most) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A number as numerator / denominator.
struct Ratio {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

// The digits after the point become part of the numerator: "3.5" gives 35/10. ".5" is taken as
// 0.5, but "5." is refused.
std::optional<Ratio> Decimal(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) {
    const auto whole = Digits(text);
    if (!whole) return std::nullopt;
    return Ratio{*whole, 1};
  }
  const std::string_view places = text.substr(point + 1);
  const std::string_view whole_text = text.substr(0, point);
  if (places.empty() || places.size() > kMostPlaces) return std::nullopt;
  const auto whole = whole_text.empty() ? std::optional<std::int64_t>(0) : Digits(whole_text);
  const auto part = Digits(places, kMostPlaces);
  if (!whole || !part) return std::nullopt;
  std::int64_t scale = 1;
  for (std::size_t i = 0; i < places.size(); ++i) scale *= 10;
  return Ratio{*whole * scale + *part, scale};
}

// The text must hold a slash, which Number checks first. A zero denominator is refused here, so
// ReadLength can divide without a check.
std::optional<Ratio> Fraction(std::string_view text) {
  const std::size_t slash = text.find('/');
  const auto top = Digits(text.substr(0, slash));
  const auto bottom = Digits(text.substr(slash + 1));
  if (!top || !bottom || *bottom == 0) return std::nullopt;
  return Ratio{*top, *bottom};
}

std::optional<Ratio> Number(std::string_view text) {
  if (text.find('/') == std::string_view::npos) return Decimal(text);
  // A whole number before the fraction: 1-7/16 or 1 7/16.
  const std::size_t joint = text.find_first_of("- ");
  if (joint == std::string_view::npos) return Fraction(text);
  // With a blank or hyphen after the slash, as in "1/2 3", the slash lands in the whole part and
  // Digits refuses it.
  const auto whole = Digits(text.substr(0, joint));
  const auto part = Fraction(Trimmed(text.substr(joint + 1)));
  // After a whole number the fraction must be below one, so "1-17/16" is refused though "17/16"
  // alone is taken. "1-7/16" becomes (1 * 16 + 7) / 16 = 23/16.
  if (!whole || !part || part->numerator >= part->denominator) return std::nullopt;
  return Ratio{*whole * part->denominator + part->numerator, part->denominator};
}

}  // namespace

std::optional<std::int64_t> ReadLength(std::string_view text) {
  text = Trimmed(text);
  for (const Unit& unit : kUnits) {
    if (!text.ends_with(unit.name)) continue;
    const auto number = Number(Trimmed(text.substr(0, text.size() - unit.name.size())));
    if (!number) return std::nullopt;
    // Adding half the denominator rounds to nearest, as no value here is negative: 1/3 in is
    // (25400000 + 1) / 3 = 8466667 nm. The largest numerator, from 99999.999999, is just under
    // 10^11, and times 25400000 it stays near 2.5 * 10^18, within 64 bits.
    const std::int64_t nm = (number->numerator * unit.nm + number->denominator / 2) / number->denominator;
    if (nm > kMaxLengthNm) return std::nullopt;
    return nm;
  }
  return std::nullopt;
}

std::optional<StockSize> ReadStockSize(std::string_view text) {
  constexpr std::array<std::string_view, 3> kCross{"x", "X", "\u00D7"};
  for (const std::string_view cross : kCross) {
    const std::size_t at = text.find(cross);
    if (at == std::string_view::npos) continue;
    const auto width = ReadLength(text.substr(0, at));
    // Skips the cross by its size in bytes, since "×" takes more than one in UTF-8. A second cross
    // ends up in this half and makes ReadLength fail.
    const auto pitch = ReadLength(text.substr(at + cross.size()));
    if (!width || !pitch) return std::nullopt;
    return StockSize{*width, *pitch};
  }
  return std::nullopt;
}

// Expects zero or more. Both forms are exact, so ReadLength gets the same nanometres back from the
// text for any length up to kMaxLengthNm.
std::string LengthText(std::int64_t nm) {
  // Writes whole + part / scale with the places it needs.
  const auto decimal = [](std::int64_t value, std::int64_t scale, int places) {
    std::string text = std::to_string(value / scale);
    std::int64_t part = value % scale;
    if (part == 0) return text;
    std::string digits = std::to_string(part);
    // Puts back the leading zeros that to_string drops: for 1.05 in the remainder 5000 becomes
    // "05000", then "05" once trimmed. `places` must equal the number of zeros in `scale`.
    digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
    while (digits.ends_with('0')) digits.pop_back();
    return text + "." + digits;
  };
  constexpr std::int64_t kHundredThousandthInch = kNanometresPerInch / 100'000;
  if (nm % kHundredThousandthInch == 0) return decimal(nm / kHundredThousandthInch, 100'000, 5) + "in";
  return decimal(nm, kNanometresPerMillimetre, 6) + "mm";
}

std::string StockText(const LabelStock& stock) {
  std::string text = LengthText(stock.width_nm) + " x " + LengthText(stock.pitch_nm);
  if (stock.across > 1) {
    text += ", " + std::to_string(stock.across) + " across";
    // A column pitch of 0 means the labels stand edge to edge, so there is no distance to show.
    if (stock.column_pitch_nm != 0) text += " " + LengthText(stock.column_pitch_nm) + " apart";
  }
  if (stock.left_nm != 0) text += ", left " + LengthText(stock.left_nm);
  if (stock.top_nm != 0) text += ", top " + LengthText(stock.top_nm);
  if (stock.carriage_nm != LabelStock{}.carriage_nm) text += ", " + LengthText(stock.carriage_nm) + " carriage";
  return text;
}

}  // namespace sw
