#include "lists/series_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>

namespace sw {
namespace {

constexpr int kSignificandBits = 40;
constexpr std::uint64_t kImpliedBit = std::uint64_t{1} << (kSignificandBits - 1);
constexpr std::uint64_t kFractionMask = kImpliedBit - 1;
constexpr std::uint64_t kSignificandLimit = std::uint64_t{1} << kSignificandBits;
// A value is its significand times 2^(exponent - kUnitExponent): 1 has the
// exponent 129 and the significand 2^39.
constexpr int kUnitExponent = 129 + kSignificandBits - 1;
constexpr int kMaxExponent = 255;
constexpr int kMaxWrittenExponent = 63;
// The smallest value times 10^78 is beyond the largest, and the largest
// divided by 10^78 is below the smallest: such powers need no arithmetic.
constexpr int kMaxDecimalPower = 77;
// Significant digits a written value shows; the integer digits past them are 0.
constexpr std::size_t kShownDigits = 11;

std::uint64_t Significand(const SeriesNumber& v) { return v.IsZero() ? 0 : (kImpliedBit | v.Fraction()); }

int BitLength(std::uint64_t v) { return static_cast<int>(std::bit_width(v)); }

// An unsigned integer of 320 bits, enough for a significand times 5^77 and
// for the long division that rounds such a product or quotient.
class WideUnsigned {
 public:
  static WideUnsigned From(std::uint64_t v) {
    WideUnsigned w;
    w.limbs_[0] = static_cast<std::uint32_t>(v);
    w.limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    return w;
  }

  bool IsZero() const { return BitLength() == 0; }

  int BitLength() const {
    for (std::size_t i = kLimbs; i-- > 0;) {
      if (limbs_[i] != 0) return static_cast<int>(32 * i) + static_cast<int>(std::bit_width(limbs_[i]));
    }
    return 0;
  }

  // The low 64 bits.
  std::uint64_t Low64() const { return (std::uint64_t{limbs_[1]} << 32) | limbs_[0]; }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    assert(carry == 0);
  }

  void ShiftLeft(int bits) {
    assert(bits >= 0 && BitLength() + bits <= static_cast<int>(32 * kLimbs));
    const std::size_t whole = static_cast<std::size_t>(bits) / 32;
    const int part = bits % 32;
    for (std::size_t i = kLimbs; i-- > 0;) {
      std::uint64_t moved = 0;
      if (i >= whole) {
        moved = std::uint64_t{limbs_[i - whole]} << part;
        if (part != 0 && i > whole) moved |= limbs_[i - whole - 1] >> (32 - part);
      }
      limbs_[i] = static_cast<std::uint32_t>(moved);
    }
  }

  // Divides in place and returns the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = kLimbs; i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    return static_cast<std::uint32_t>(remainder);
  }

  // this -= other, where other is not larger.
  void Subtract(const WideUnsigned& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      const std::uint64_t take = std::uint64_t{other.limbs_[i]} + borrow;
      borrow = limbs_[i] < take ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>((borrow << 32) + limbs_[i] - take);
    }
    assert(borrow == 0);
  }

  friend std::strong_ordering operator<=>(const WideUnsigned& a, const WideUnsigned& b) {
    for (std::size_t i = kLimbs; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
  }

 private:
  static constexpr std::size_t kLimbs = 10;
  std::array<std::uint32_t, kLimbs> limbs_{};  // least significant first
};

// m × 2^power2 rounded to a 40-bit significand, to the nearest and a half
// away from zero. Nothing when it is too large to hold; 0 when too small.
std::optional<SeriesNumber> RoundToNearest(std::uint64_t m, int power2, bool negative) {
  if (m == 0) return SeriesNumber{};
  // Keep 41 bits: the significand and the bit below it, which rounds.
  const int surplus = BitLength(m) - (kSignificandBits + 1);
  if (surplus > 0) {
    m >>= surplus;
  } else {
    m <<= -surplus;
  }
  power2 += surplus + 1;
  std::uint64_t significand = (m >> 1) + (m & 1);
  if (significand == kSignificandLimit) {
    significand >>= 1;
    ++power2;
  }
  const int exponent = power2 + kUnitExponent;
  if (exponent > kMaxExponent) return std::nullopt;
  if (exponent < 1) return SeriesNumber{};
  return SeriesNumber::FromParts(negative, static_cast<std::uint8_t>(exponent), significand);
}

// numerator / denominator × 2^power2, rounded as above.
std::optional<SeriesNumber> RoundQuotient(WideUnsigned numerator, WideUnsigned denominator, int power2,
                                          bool negative) {
  if (numerator.IsZero()) return SeriesNumber{};
  if (denominator.BitLength() == 1 && numerator.BitLength() <= 64) {
    return RoundToNearest(numerator.Low64(), power2, negative);
  }
  // Scale so that the quotient has 41 or 42 bits; the remainder does not
  // matter for rounding a half away from zero.
  const int shift = kSignificandBits + 1 - (numerator.BitLength() - denominator.BitLength());
  if (shift >= 0) {
    numerator.ShiftLeft(shift);
  } else {
    denominator.ShiftLeft(-shift);
  }
  std::uint64_t quotient = 0;
  for (int bit = kSignificandBits + 1; bit >= 0; --bit) {
    WideUnsigned step = denominator;
    step.ShiftLeft(bit);
    if (numerator >= step) {
      numerator.Subtract(step);
      quotient |= std::uint64_t{1} << bit;
    }
  }
  return RoundToNearest(quotient, power2 - shift, negative);
}

// v × 10^power, from the exact product or quotient (10^power = 5^power × 2^power).
std::optional<SeriesNumber> ScaleByPowerOfTen(const SeriesNumber& v, std::int64_t power) {
  if (v.IsZero()) return v;
  if (power > kMaxDecimalPower) return std::nullopt;
  if (power < -kMaxDecimalPower) return SeriesNumber{};
  const int decimal = static_cast<int>(power);
  WideUnsigned numerator = WideUnsigned::From(Significand(v));
  WideUnsigned denominator = WideUnsigned::From(1);
  WideUnsigned& scaled = decimal >= 0 ? numerator : denominator;
  for (int i = 0; i < std::abs(decimal); ++i) scaled.Multiply(5);
  return RoundQuotient(numerator, denominator, v.Exponent() - kUnitExponent + decimal, v.Negative());
}

bool MagnitudeLess(const SeriesNumber& a, const SeriesNumber& b) {
  if (a.Exponent() != b.Exponent()) return a.Exponent() < b.Exponent();
  return a.Fraction() < b.Fraction();
}

// The smaller operand is aligned to the larger one's exponent and the bits
// that fall below the significand are dropped; the sum is not rounded, and a
// carry out of the significand drops one more low bit. Nothing when the sum
// is too large to hold.
std::optional<SeriesNumber> Add(SeriesNumber a, SeriesNumber b) {
  if (b.IsZero()) return a;
  if (a.IsZero()) return b;
  if (MagnitudeLess(a, b)) std::swap(a, b);
  const int shift = a.Exponent() - b.Exponent();
  const std::uint64_t aligned = shift < kSignificandBits ? Significand(b) >> shift : 0;
  std::uint64_t significand = Significand(a);
  int exponent = a.Exponent();
  if (a.Negative() == b.Negative()) {
    significand += aligned;
    if (significand >= kSignificandLimit) {
      significand >>= 1;
      ++exponent;
    }
    if (exponent > kMaxExponent) return std::nullopt;
  } else {
    significand -= aligned;  // |a| >= |b|, so no borrow
    if (significand == 0) return SeriesNumber{};
    while (significand < kImpliedBit) {
      significand <<= 1;
      --exponent;
    }
    if (exponent < 1) return SeriesNumber{};
  }
  return SeriesNumber::FromParts(a.Negative(), static_cast<std::uint8_t>(exponent), significand);
}

// value × 10 + digit.
std::optional<SeriesNumber> GatherDigit(const SeriesNumber& value, int digit) {
  const std::optional<SeriesNumber> shifted = ScaleByPowerOfTen(value, 1);
  if (!shifted) return std::nullopt;
  return Add(*shifted, SeriesNumber::FromInteger(digit));
}

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The exponent after E or e: a sign and decimal digits, or "$" and
// hexadecimal digits. False when there is no digit or it is out of range.
bool ReadExponent(std::string_view text, std::size_t& at, int& exponent) {
  int base = 10;
  bool negative = false;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  int value = 0;
  std::size_t digits = 0;
  for (; at < text.size(); ++at, ++digits) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    // Held at 64 once past the range, so that long exponents cannot overflow.
    value = std::min(value * base + digit, kMaxWrittenExponent + 1);
  }
  if (digits == 0 || value > kMaxWrittenExponent) return false;
  exponent = negative ? -value : value;
  return true;
}

// Adds 1 to a string of decimal digits; an empty string becomes "1".
void IncrementDecimal(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

SeriesNumber SeriesNumber::FromParts(bool negative, std::uint8_t exponent, std::uint64_t fraction) {
  SeriesNumber v;
  if (exponent == 0) return v;
  v.negative_ = negative;
  v.exponent_ = exponent;
  v.fraction_ = fraction & kFractionMask;
  return v;
}

SeriesNumber SeriesNumber::FromInteger(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Below 2^64, so never too large.
  return RoundToNearest(magnitude, 0, negative).value_or(SeriesNumber{});
}

SeriesNumber SeriesNumber::Read(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }

  // Every digit, before and after the point, is gathered into one whole
  // number; the digits after the point come back through the exponent.
  std::optional<SeriesNumber> value = SeriesNumber{};
  bool has_mantissa = false;
  bool after_point = false;
  std::int64_t digits_after_point = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !after_point) {
      after_point = true;
    } else if (c >= '0' && c <= '9') {
      if (value) value = GatherDigit(*value, c - '0');
      if (after_point) ++digits_after_point;
    } else {
      break;
    }
    has_mantissa = true;
  }
  if (!has_mantissa) return {};

  int written_exponent = 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (!ReadExponent(text, at, written_exponent)) return {};
  }
  if (at != text.size()) return {};
  if (!value) return {};  // grew too large while the digits were gathered

  const std::optional<SeriesNumber> scaled = ScaleByPowerOfTen(*value, written_exponent - digits_after_point);
  if (!scaled) return {};
  // A minus sign makes the result negative unless it is 0.
  return FromParts(negative, scaled->Exponent(), scaled->Fraction());
}

SeriesNumber SeriesNumber::PlusOne() const {
  // Adding 1 to a value of 2^40 or more leaves it as it is, so nothing grows
  // too large.
  return Add(*this, FromInteger(1)).value_or(*this);
}

std::string SeriesNumber::ToText() const {
  if (IsZero()) return "0";
  // The exact integer part and the first digit after the point.
  const std::uint64_t significand = Significand(*this);
  const int power2 = exponent_ - kUnitExponent;
  WideUnsigned whole;
  int first_fraction_digit = 0;
  if (power2 >= 0) {
    whole = WideUnsigned::From(significand);
    whole.ShiftLeft(power2);
  } else if (-power2 < 64) {
    whole = WideUnsigned::From(significand >> -power2);
    first_fraction_digit = static_cast<int>(((significand * 10) >> -power2) % 10);
  }

  std::string digits;
  while (!whole.IsZero()) digits += static_cast<char>('0' + whole.Divide(10));
  std::reverse(digits.begin(), digits.end());

  // At most 11 significant digits are shown, rounded on the first digit
  // dropped; below 1 that is the first digit after the point, so a magnitude
  // below 0.1 comes out as 0.
  const std::size_t shown = std::min(digits.size(), kShownDigits);
  const int first_dropped = digits.size() > shown ? digits[shown] - '0' : first_fraction_digit;
  std::string kept = digits.substr(0, shown);
  if (first_dropped >= 5) IncrementDecimal(kept);
  if (kept.empty()) kept.push_back('0');

  std::string text;
  if (negative_) text.push_back('-');
  text += kept;
  text.append(digits.size() - shown, '0');
  return text;
}

std::strong_ordering operator<=>(const SeriesNumber& a, const SeriesNumber& b) {
  // Zero is never negative.
  if (a.negative_ != b.negative_)
    return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  const std::strong_ordering magnitude =
      a.exponent_ != b.exponent_ ? a.exponent_ <=> b.exponent_ : a.fraction_ <=> b.fraction_;
  return a.negative_ ? 0 <=> magnitude : magnitude;
}

}  // namespace sw
