#pragma once
// The variants of Code 39 a job may ask for; both are off unless a user
// turns them on, since a scanner must be set up for either to read them.

#include <optional>
#include <string_view>

namespace sw {

enum class CheckDigit {
  kNone,
  // The modulo-43 check character in the bars and in the readable line.
  kVisible,
  // In the bars only.
  kHidden,
};

struct Code39Options {
  CheckDigit check_digit = CheckDigit::kNone;
  // Any ASCII character, each carried as its pair of Code 39 characters.
  bool full_ascii = false;

  bool operator==(const Code39Options&) const = default;
};

// The words a user gives for the check character, as --check-digit and a
// profile's check-digit take them: none, visible or hidden.
std::optional<CheckDigit> ParseCheckDigit(std::string_view word);
std::string_view CheckDigitWord(CheckDigit check_digit);
// What a profile's full-ASCII switch says: yes or no.
std::optional<bool> ParseFullAscii(std::string_view word);

}  // namespace sw
