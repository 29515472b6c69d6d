// Code 128's code-set choice against symbol counts worked by hand, and
// what GS1-128 refuses in a label text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label/code128.h"
#include "label/gs1_128_symbology.h"
#include "label/gs1_element_string.h"
#include "label/label_setup.h"

namespace sw {
namespace {

// The start character and how many symbol characters the data takes after
// it (switches and shifts included, the check not), worked by hand.
struct ChoiceCase {
  std::string note;
  // Values rather than a string, so that FNC 1 can stand among the characters.
  std::vector<int> data;
  int start;
  std::size_t symbol_characters;  // between the start and the check
};

// The view made from a literal ends at its first NUL, so character 0 cannot be given this way.
std::vector<int> Text(std::string_view text) { return Code128Data(text); }

// An empty part stands for FNC 1, which no character of a part could express. The parts "",
// "10AB", "", "211" give nine values: FNC 1, 1, 0, A, B, FNC 1, 2, 1, 1.
std::vector<int> WithFnc1(std::initializer_list<std::string_view> parts) {
  std::vector<int> data;
  for (const std::string_view part : parts) {
    if (part.empty()) {
      data.push_back(kFnc1Data);
    } else {
      // Where char is signed, a byte above 127 would turn negative without the cast.
      for (const char c : part) data.push_back(static_cast<unsigned char>(c));
    }
  }
  return data;
}

// "AB12345" costs six: A, B, 1, the switch to C, then the pairs 23 and 45. Where two ways cost the
// same, the expected start settles which one is taken: "123" is three characters in B, and also
// three as 12, a switch and 3 from C, and B is expected.
TEST(Code128, ChoosesTheCodeSetsOfTheFewestSymbolCharacters) {
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\x02" directly before AB would be read as one number.
  const ChoiceCase cases[] = {
      {"nothing: start B alone", Text(""), kCode128StartB, 0},
      {"one letter", Text("A"), kCode128StartB, 1},
      {"two digits: one pair in C", Text("12"), kCode128StartC, 1},
      {"three digits: B, no shorter in C", Text("123"), kCode128StartB, 3},
      {"four digits: two pairs", Text("1234"), kCode128StartC, 2},
      {"five digits: one in B, two pairs", Text("12345"), kCode128StartB, 4},
      {"six digits", Text("123456"), kCode128StartC, 3},
      {"two digits after letters stay in B", Text("AB12"), kCode128StartB, 4},
      {"four digits after letters: switch to C", Text("AB1234"), kCode128StartB, 5},
      {"five after letters: one in B, then C", Text("AB12345"), kCode128StartB, 6},
      {"digits, then letters: C, switch to B", Text("1234AB"), kCode128StartC, 5},
      {"one control among small letters: a shift", Text("ab\tcd"), kCode128StartB, 6},
      {"two controls: a shift each, no shorter than switching", Text("ab\t\ncd"), kCode128StartB, 8},
      {"controls first: set A", Text("\x01\x02" "AB\x03"), kCode128StartA, 5},
      {"one small letter among controls: a shift to B", Text("\x01\x02x\x03\x04"), kCode128StartA, 6},
      {"from A to C and back", Text("\x01" "123456\x02"), kCode128StartA, 7},
      {"controls, then small letters: a switch to B", Text("\x01\x02" "abc"), kCode128StartA, 6},
      {"small letters, then three controls: a switch to A", Text("ab\x01\x02\x03"), kCode128StartB, 6},
      {"GS1: FNC 1, then sixteen digits in C", WithFnc1({"", "0109501101020917"}), kCode128StartC, 9},
      {"GS1: a variable field and FNC 1 before the next", WithFnc1({"", "10AB", "", "211"}), kCode128StartB, 9},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.note);
    const std::vector<int> values = EncodeCode128(c.data);
    // Stops the test before front() is called on an empty vector or the unsigned size less 2 wraps
    // round to a huge count.
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values.front(), c.start);
    // The two values taken off are the start and the check.
    EXPECT_EQ(values.size() - 2, c.symbol_characters);
  }
}

TEST(Gs1_128, RefusesWhatIsNoElementStringNamingTheFault) {
  const LabelSetup setup;
  const Symbology& gs1 = Gs1_128Symbology();
  // The 55 in the last case is 3 + 30 + 2 + 20, identifiers and data without their parentheses.
  // For (01)09501101020918 the digits before the check, weighted 3 and 1 in turn, sum to 43, and 7
  // more reach 50.
  const struct {
    std::string text;
    std::string fault;
  } cases[] = {
      {"0109501101020917", "a GS1-128 text is application identifiers in parentheses, each before its data, as "
                           "(01)09501101020917(10)AB-12"},
      {"(99)12", "unknown application identifier (99)"},
      {"(01)09501101020918", "(01)09501101020918: the check digit is 8, but 7 is expected"},
      {"(00)106141411234567890", "(00)106141411234567890: the check digit is 0, but 7 is expected"},
      {"(414)9501101020910", "(414)9501101020910: the check digit is 0, but 7 is expected"},
      {"(01)0950110102091", "(01) (GTIN) takes 14 digits, not 13"},
      {"(17)27063", "(17) (expiration date) takes 6 digits, not 5"},
      {"(10)", "(10) (batch or lot number) takes 1 to 20 characters, not 0"},
      {"(30)12A", "(30) (variable count) takes digits only, not 'A'"},
      {"(21)A B", "(21) (serial number) takes GS1's letters, digits and punctuation only, not ' '"},
      {"(1)2", "unknown application identifier (1)"},
      {"(01", "an application identifier is two to four digits between ( and )"},
      {"(400)" + std::string(30, 'A') + "(21)" + std::string(20, 'B'),
       "a GS1-128 symbol carries at most 48 characters of identifiers and data; this one has 55"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gs1.Fault(c.text, setup), c.fault);
  }
  // An empty fault means the text is accepted; here 7 is the right check digit and the count is
  // 31, under the 48 allowed.
  EXPECT_EQ(gs1.Fault("(01)09501101020917(17)270630(10)AB-12", setup), "");
}

}  // namespace
}  // namespace sw
