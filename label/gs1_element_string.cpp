/*
 * Parses a label text into GS1 fields, or gives the first reason it cannot be printed. ReadGs1
 * takes the text apart from the left, looks each identifier up in kIdentifiers and hands its data
 * to CheckField, which tests it against the row found. A fault ends the reading and drops the
 * fields found so far, so a caller gets either fields or a fault, not both.
 */
#include "label/gs1_element_string.h"

#include <algorithm>
#include <array>

namespace sw {
namespace {

enum class Gs1Characters { kDigits, kAlphanumeric };

// Both shortest and longest are allowed lengths, equal where the length is fixed. CheckField
// relies on a row with check_digit set taking digits only, and on shortest being at least 1.
struct Gs1Identifier {
  std::string_view identifier;
  std::size_t shortest;
  std::size_t longest;
  Gs1Characters characters;
  // The last digit checks the others.
  bool check_digit;
  // Not of a predefined length.
  bool variable;
  std::string_view title;
};

// The application identifiers, as GS1 defines them, that a stockroom label
// carries: their data's length, characters and check digit.
constexpr std::array<Gs1Identifier, 15> kIdentifiers{{
    {"00", 18, 18, Gs1Characters::kDigits, true, false, "SSCC"},
    {"01", 14, 14, Gs1Characters::kDigits, true, false, "GTIN"},
    {"02", 14, 14, Gs1Characters::kDigits, true, false, "GTIN of contained trade items"},
    {"10", 1, 20, Gs1Characters::kAlphanumeric, false, true, "batch or lot number"},
    {"11", 6, 6, Gs1Characters::kDigits, false, false, "production date"},
    {"13", 6, 6, Gs1Characters::kDigits, false, false, "packaging date"},
    {"15", 6, 6, Gs1Characters::kDigits, false, false, "best before date"},
    {"17", 6, 6, Gs1Characters::kDigits, false, false, "expiration date"},
    {"20", 2, 2, Gs1Characters::kDigits, false, false, "internal product variant"},
    {"21", 1, 20, Gs1Characters::kAlphanumeric, false, true, "serial number"},
    {"30", 1, 8, Gs1Characters::kDigits, false, true, "variable count"},
    {"37", 1, 8, Gs1Characters::kDigits, false, true, "count of trade items"},
    {"400", 1, 30, Gs1Characters::kAlphanumeric, false, true, "customer's purchase order number"},
    {"410", 13, 13, Gs1Characters::kDigits, true, false, "ship to location"},
    {"414", 13, 13, Gs1Characters::kDigits, true, false, "identification of a physical location"},
}};

// Matches the whole identifier, so 41 does not find 410. The pointer leads into the constant table
// and stays valid; null means the identifier is unknown.
const Gs1Identifier* Find(std::string_view identifier) {
  for (const Gs1Identifier& row : kIdentifiers) {
    if (row.identifier == identifier) return &row;
  }
  return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// GS1's character set 82, but for the parentheses that part the fields
// of a label text.
bool IsAlphanumeric(char c) {
  static constexpr std::string_view kPunctuation = "!\"%&'*+,-./:;<=>?_";
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         kPunctuation.find(c) != std::string_view::npos;
}

std::string Named(std::string_view identifier) { return "(" + std::string(identifier) + ")"; }

// Returns an empty string when the data fits the row. The order of the tests matters: the length
// test leaves at least one character, which back() and size() - 1 need, and the character test
// leaves Gs1CheckDigit nothing but digits.
std::string CheckField(const Gs1Identifier& row, std::string_view data) {
  const std::string name = Named(row.identifier);
  const std::string what = row.characters == Gs1Characters::kDigits ? " digits" : " characters";
  if (data.size() < row.shortest || data.size() > row.longest) {
    const std::string length = row.shortest == row.longest
                                   ? std::to_string(row.shortest)
                                   : std::to_string(row.shortest) + " to " + std::to_string(row.longest);
    return name + " (" + std::string(row.title) + ") takes " + length + what + ", not " + std::to_string(data.size());
  }
  for (const char c : data) {
    const bool taken = row.characters == Gs1Characters::kDigits ? IsDigit(c) : IsAlphanumeric(c);
    if (!taken) {
      return name + " (" + std::string(row.title) + ") takes " +
             (row.characters == Gs1Characters::kDigits ? "digits only" : "GS1's letters, digits and punctuation only") +
             ", not '" + std::string(1, c) + "'";
    }
  }
  if (row.check_digit) {
    const char expected = Gs1CheckDigit(data.substr(0, data.size() - 1));
    if (data.back() != expected) {
      return name + std::string(data) + ": the check digit is " + std::string(1, data.back()) + ", but " +
             std::string(1, expected) + " is expected";
    }
  }
  return {};
}

}  // namespace

// Takes the digits without the check digit itself. For 0950110102091 the weighted sum is 43, so 10
// - 3 gives 7.
char Gs1CheckDigit(std::string_view digits) {
  int sum = 0;
  int weight = 3;
  for (std::size_t i = digits.size(); i-- > 0;) {
    sum += weight * (digits[i] - '0');
    // Swaps the weights 3 and 1.
    weight = 4 - weight;
  }
  // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

Gs1Reading ReadGs1(std::string_view text) {
  Gs1Reading reading;
  if (!text.starts_with('(')) {
    reading.fault = "a GS1-128 text is application identifiers in parentheses, each before its data, as "
                    "(01)09501101020917(10)AB-12";
    return reading;
  }
  std::size_t characters = 0;
  // At the top of each round the text starts with '(': the test above sees to the first, and after
  // it the data is cut off at the next '(' or at the end.
  while (!text.empty()) {
    const std::size_t close = text.find(')');
    // With no ')' this takes the rest of the text, which the next test refuses.
    const std::string_view identifier = text.substr(1, close == std::string_view::npos ? text.size() : close - 1);
    if (close == std::string_view::npos || identifier.empty() ||
        !std::all_of(identifier.begin(), identifier.end(), IsDigit)) {
      reading.fault = "an application identifier is two to four digits between ( and )";
      return {{}, reading.fault};
    }
    const Gs1Identifier* row = Find(identifier);
    if (!row) {
      return {{}, "unknown application identifier " + Named(identifier)};
    }
    text.remove_prefix(close + 1);
    const std::size_t next = text.find('(');
    // Two identifiers in a row, as in (10)(21)7, leave this empty, and CheckField refuses it by
    // its length.
    const std::string_view data = text.substr(0, next);
    // Only the view moves; identifier still points into the caller's text and can be used below.
    text.remove_prefix(data.size());
    if (std::string fault = CheckField(*row, data); !fault.empty()) return {{}, std::move(fault)};
    // Parentheses and FNC 1 are not counted: (10)AB-12 adds 7.
    characters += identifier.size() + data.size();
    reading.fields.push_back({std::string(identifier), std::string(data), row->variable});
  }
  if (characters > kMaxGs1Characters) {
    return {{}, "a GS1-128 symbol carries at most " + std::to_string(kMaxGs1Characters) +
                    " characters of identifiers and data; this one has " + std::to_string(characters)};
  }
  return reading;
}

}  // namespace sw
