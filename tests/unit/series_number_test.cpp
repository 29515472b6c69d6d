/*
 * Checks a number type made of a sign, an exponent and a 39-bit fraction under an implied leading
 * 1, which gives 40 significant bits. Text comes in through Read, integers through FromInteger and
 * raw fields through FromParts, and values made one way serve as the expected results of another.
 * The field table ties Read to known bits, and the later tests lean on that when they use Read for
 * expected values. The last test takes random integers through reading, adding 1 and writing.
 */
#include "lists/series_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "value_printers.h"

namespace sw {
namespace {

constexpr std::int64_t kTwo40 = std::int64_t{1} << 40;
constexpr std::uint64_t kAllFraction = (std::uint64_t{1} << 39) - 1;

SeriesNumber Whole(std::int64_t v) { return SeriesNumber::FromInteger(v); }
SeriesNumber Read(const std::string& text) { return SeriesNumber::Read(text); }
// (2 - 2^-39) * 2^(255 - 129), just under 2^127 or about 1.7014E38.
const SeriesNumber kLargest = SeriesNumber::FromParts(false, 255, kAllFraction);
// 2^(1 - 129) = 2^-128, about 2.94E-39. Exponent 0 belongs to zero, so 1 is the lowest exponent of
// a nonzero value.
const SeriesNumber kSmallest = SeriesNumber::FromParts(false, 1, 0);

TEST(SeriesNumber, FieldsOfTheFortyEightBitReal) {
  struct Case {
    std::string text;
    bool negative;
    int exponent;
    std::uint64_t fraction;
  };
  // A nonzero value is (1 + fraction / 2^39) * 2^(exponent - 129). For 2.5 that is 1.25 * 2^1:
  // exponent 130 and fraction 0.25 * 2^39 = 2^37. For 0.1 it is 1.6 * 2^-4, hence exponent 125.
  // Zero has all its fields 0, and -0 loses its sign.
  const Case cases[] = {
      {"1", false, 129, 0},
      {"-1", true, 129, 0},
      {"0.5", false, 128, 0},
      {"2.5", false, 130, std::uint64_t{1} << 37},
      {"1099511627775", false, 168, kAllFraction},  // 2^40 - 1, all 40 bits set
      {"0.1", false, 125, 329853488333},            // 0.6 * 2^39 rounded to the nearest (up)
      {"0", false, 0, 0},
      {"-0", false, 0, 0},
  };
  for (const Case& c : cases) {
    const SeriesNumber v = Read(c.text);
    EXPECT_EQ(v.Negative(), c.negative) << c.text;
    EXPECT_EQ(v.Exponent(), c.exponent) << c.text;
    EXPECT_EQ(v.Fraction(), c.fraction) << c.text;
  }
}

TEST(SeriesNumber, ReadsNumberTexts) {
  struct Case {
    std::string text;
    SeriesNumber value;
  };
  // A $ after the E makes the exponent hexadecimal, in either letter case, so 1E$A is 10^10.
  // Leading spaces and zeros change nothing, and a point may lack digits on one side but, as the
  // next test shows, not on both.
  const Case cases[] = {
      {"7", Whole(7)},
      {"   42", Whole(42)},
      {"+7", Whole(7)},
      {"-7", Whole(-7)},
      {"007", Whole(7)},
      {"5.", Whole(5)},
      {".5", Read("0.5")},
      {"2.5", SeriesNumber::FromParts(false, 130, std::uint64_t{1} << 37)},
      {"25E-1", Read("2.5")},
      {"-0.5", SeriesNumber::FromParts(true, 128, 0)},
      {"12.5e1", Whole(125)},
      {"1E3", Whole(1000)},
      {"1e+03", Whole(1000)},
      {"1E$A", Whole(10000000000)},
      {"1e$a", Whole(10000000000)},
      {"3E$0", Whole(3)},
      {"99999999999", Whole(99999999999)},
      {"-99999999999", Whole(-99999999999)},
      {"2E12", Whole(2000000000000)},
      {"1099511627776", Whole(kTwo40)},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.value) << c.text;
}

TEST(SeriesNumber, EveryOtherTextReadsAsZero) {
  const std::string zeros[] = {
      "",
      "   ",
      "+",
      "-",
      ".",
      "-.",
      "0",
      "000",
      "-0",
      "0.0E5",
      // Characters the rules do not allow, or in the wrong place.
      "12A",
      "5 ",
      "1,5",
      "1.2.3",
      "--1",
      "+-1",
      "E5",
      "1EE3",
      "0x10",
      "1e 3",
      "1 E3",
      // An exponent without digits, or with the wrong digits.
      "1E",
      "1E+",
      "1E$",
      "1E$G",
      "1E-$3",
      "1E$-3",
      "1E3.5",
      // Exponents out of range.
      "1E64",
      "1E-64",
      "1E$40",
      "1E999999999999",
      // Results too large or too small to hold.
      "1E$3F",
      "2E38",
      "1.71E38",
      "2.9E-39",
      "1E-39",
      "1" + std::string(40, '0'),
  };
  // Bad text reports no error: it gives the same value as a typed 0, so a caller cannot tell the
  // two apart by the result.
  for (const std::string& text : zeros) {
    const SeriesNumber v = Read(text);
    EXPECT_TRUE(v.IsZero()) << "'" << text << "'";
    EXPECT_EQ(v, SeriesNumber{}) << "'" << text << "'";
  }
  // These lie just inside the limits that 1.71E38 and 2.9E-39 overstep: the largest value is about
  // 1.7014E38, the smallest about 2.94E-39.
  EXPECT_FALSE(Read("1.7E38").IsZero());
  EXPECT_FALSE(Read("3E-39").IsZero());
}

TEST(SeriesNumber, ExponentLimitsAreSixtyThreeEitherWay) {
  // The digits after the point bring the value back into range, so only the
  // written exponent's limit decides.
  const std::string tiny = "0." + std::string(25, '0') + "1";  // 1E-26
  EXPECT_EQ(Read(tiny + "E63"), Read("1E37"));
  EXPECT_EQ(Read(tiny + "E$3F"), Read("1E37"));
  // The result would be 1E38, which can be held, so a zero here can only come from the limit on
  // the exponent.
  EXPECT_TRUE(Read(tiny + "E64").IsZero());

  const std::string huge = "1" + std::string(30, '0');  // 1E30
  EXPECT_FALSE(Read(huge + "E-63").IsZero());
  // Likewise 1E-34 would be well within range.
  EXPECT_TRUE(Read(huge + "E-64").IsZero());
}

TEST(SeriesNumber, PlusOneIsExactBelowTwoToTheFortyAndStopsThere) {
  struct Case {
    SeriesNumber from;
    SeriesNumber to;
  };
  // The stop goes by magnitude: -2^40 stays put just as 2^40 does. From 2^40 on neighbouring
  // values lie at least 2 apart, so 2^40 + 2 stays because 2^40 + 3 falls between two of them.
  const Case cases[] = {
      {Whole(0), Whole(1)},
      {Whole(1), Whole(2)},
      {Whole(41), Whole(42)},
      {Whole(99999999999), Whole(100000000000)},
      {Whole(kTwo40 - 2), Whole(kTwo40 - 1)},
      {Whole(kTwo40 - 1), Whole(kTwo40)},
      {Whole(kTwo40), Whole(kTwo40)},
      {Whole(kTwo40 + 2), Whole(kTwo40 + 2)},
      {Read("2E12"), Read("2E12")},
      {kLargest, kLargest},
      // Negative values, across 0.
      {Whole(-2), Whole(-1)},
      {Whole(-1), Whole(0)},
      {Read("-1.5"), Read("-0.5")},
      {Read("-0.5"), Read("0.5")},
      {Read("2.5"), Read("3.5")},
      {Whole(-(kTwo40 - 1)), Whole(-(kTwo40 - 2))},
      {Whole(-kTwo40), Whole(-kTwo40)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from.PlusOne(), c.to) << c.from.ToText();
}

TEST(SeriesNumber, ComparesByValue) {
  // In increasing order.
  const std::vector<SeriesNumber> ordered = {
      SeriesNumber::FromParts(true, 255, kAllFraction),
      Read("-2E12"),
      Whole(-kTwo40),
      Whole(-99999999999),
      Whole(-2),
      Read("-1.5"),
      Whole(-1),
      Read("-0.5"),
      SeriesNumber::FromParts(true, 1, 0),
      SeriesNumber{},
      kSmallest,
      Read("0.5"),
      Whole(1),
      Read("2.5"),
      Whole(3),
      Whole(4),
      Read("4.5"),
      Whole(kTwo40),
      Read("2E12"),
      kLargest,
  };
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    EXPECT_EQ(ordered[i], ordered[i]);
    EXPECT_LE(ordered[i], ordered[i]);
    for (std::size_t j = i + 1; j < ordered.size(); ++j) {
      EXPECT_LT(ordered[i], ordered[j]) << i << " < " << j;
      EXPECT_GT(ordered[j], ordered[i]) << j << " > " << i;
      EXPECT_NE(ordered[i], ordered[j]) << i << " != " << j;
    }
  }
  EXPECT_EQ(Read("-0"), Read("0"));
  EXPECT_EQ(Read("4.0"), Whole(4));
}

TEST(SeriesNumber, WritesWholeNumbersFromElevenSignificantDigits) {
  struct Case {
    SeriesNumber value;
    std::string text;
  };
  // The value is rounded to a whole number of at most 11 significant digits, halves going away
  // from 0. 123456789015 keeps 12345678901, the 5 after it rounds that up, and a 0 fills the last
  // place: 123456789020. A negative value that rounds to 0 keeps its minus sign.
  const Case cases[] = {
      {SeriesNumber{}, "0"},
      {Whole(1), "1"},
      {Whole(-1), "-1"},
      {Read("2.5"), "3"},
      {Read("3.5"), "4"},
      {Read("4.5"), "5"},
      {Read("2.49"), "2"},
      {Read("9.5"), "10"},
      {Read("0.5"), "1"},
      {Read("0.4"), "0"},
      {Read("-0.4"), "-0"},
      {Read("-0.5"), "-1"},
      {Read("0.05"), "0"},
      {Read("-0.05"), "-0"},
      {kSmallest, "0"},
      {Whole(99999999999), "99999999999"},
      {Whole(-99999999999), "-99999999999"},
      {Read("99999999999.5"), "100000000000"},
      // Past 11 significant digits, the rest of the integer digits are 0.
      {Whole(123456789012), "123456789010"},
      {Whole(123456789015), "123456789020"},
      {Whole(999999999995), "1000000000000"},
      {Whole(kTwo40), "1099511627800"},
      {Read("2E12"), "2000000000000"},
      {Read("1E$A"), "10000000000"},
      {Read("1E37"), "1" + std::string(37, '0')},
      {kLargest, "17014118346" + std::string(28, '0')},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToText(), c.text);
}

// Whole numbers below 2^40 of every length, either sign: reading, writing
// and adding 1 are exact.
TEST(SeriesNumber, WholeNumbersBelowTwoToTheFortyAreExact) {
  std::mt19937_64 random(20240607);
  std::uniform_int_distribution<int> bits(1, 40);
  for (int sample = 0; sample < 20000; ++sample) {
    // Drawing the bit length first gives short numbers the same share as long ones; a plain draw
    // below 2^40 would be 40 bits long half the time. Length 3, for example, gives low = 4 and
    // values from 4 to 7, so 0 never comes up.
    const int length = bits(random);
    const std::int64_t low = std::int64_t{1} << (length - 1);
    std::int64_t v = std::uniform_int_distribution<std::int64_t>(low, 2 * low - 1)(random);
    if (random() % 2 == 0) v = -v;
    const std::string decimal = std::to_string(v);
    SCOPED_TRACE(decimal);

    const SeriesNumber n = Read(decimal);
    ASSERT_EQ(n, Whole(v));
    ASSERT_EQ(n.PlusOne(), Whole(v + 1));
    // Up to 11 digits the written text is the number itself.
    if (v <= 99999999999 && v >= -99999999999) {
      ASSERT_EQ(n.ToText(), decimal);
      ASSERT_EQ(Read(n.ToText()), n);
    }
  }
}

}  // namespace
}  // namespace sw
