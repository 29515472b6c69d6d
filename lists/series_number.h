#pragma once
// The numbers of the numbered-series job: a 48-bit binary real made of a sign
// bit, an 8-bit exponent biased by 129 (0 means the value 0) and 39 stored
// fraction bits below an implied leading 1, a 40-bit significand. Magnitudes
// run from 2^-128 (about 2.9e-39) to just under 2^127 (about 1.7e38); every
// whole number of magnitude up to 2^40 is held exactly.
//
// All arithmetic is done on integers. Multiplying and dividing (by ten while
// digits are read, by a power of ten for the exponent) round the exact result
// to the nearest value, a half away from zero; adding aligns and truncates.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace sw {

class SeriesNumber {
 public:
  // Zero.
  SeriesNumber() = default;

  // Reads a number text: leading spaces, an optional sign, digits with an
  // optional point (at least one digit or the point), an optional exponent
  // (E or e, then a sign and decimal digits or "$" and hexadecimal digits,
  // from -63 to 63), and nothing after. A text that breaks these rules, and a
  // result too large or too small to hold, reads as 0.
  static SeriesNumber Read(std::string_view text);

  // The whole number, rounded to 40 significant bits.
  static SeriesNumber FromInteger(std::int64_t value);

  // The raw fields: an exponent of 0 gives 0 whatever the others say; only
  // the low 39 bits of fraction are kept.
  static SeriesNumber FromParts(bool negative, std::uint8_t exponent, std::uint64_t fraction);

  // Adds 1: exact for every whole number of magnitude below 2^40, no change
  // for magnitudes of 2^40 and more.
  SeriesNumber PlusOne() const;

  // The value rounded to a whole number from at most 11 significant digits,
  // zeros written for the integer digits beyond; a first dropped digit of 5
  // or more rounds away from zero. No spaces, no leading zeros; a minus sign
  // for every negative value, also when it rounds to 0.
  std::string ToText() const;

  bool IsZero() const { return exponent_ == 0; }
  bool Negative() const { return negative_; }
  std::uint8_t Exponent() const { return exponent_; }
  std::uint64_t Fraction() const { return fraction_; }

  friend bool operator==(const SeriesNumber&, const SeriesNumber&) = default;
  // By value.
  friend std::strong_ordering operator<=>(const SeriesNumber& a, const SeriesNumber& b);

 private:
  // Zero is always held as all three fields 0.
  bool negative_ = false;
  std::uint8_t exponent_ = 0;
  std::uint64_t fraction_ = 0;
};

}  // namespace sw
