/*
 * Matches the option words exactly and in lower case, so "Visible" or an empty word gives nullopt
 * and the caller decides what that means.
 */
#include "label/code39_options.h"

#include <array>
#include <utility>

namespace sw {
namespace {

// Both directions read this one table, so a word parsed and turned back comes out unchanged.
constexpr std::array<std::pair<std::string_view, CheckDigit>, 3> kCheckDigitWords{{
    {"none", CheckDigit::kNone},
    {"visible", CheckDigit::kVisible},
    {"hidden", CheckDigit::kHidden},
}};

}  // namespace

std::optional<CheckDigit> ParseCheckDigit(std::string_view word) {
  for (const auto& [name, check_digit] : kCheckDigitWords) {
    if (name == word) return check_digit;
  }
  return std::nullopt;
}

std::string_view CheckDigitWord(CheckDigit check_digit) {
  for (const auto& [name, value] : kCheckDigitWords) {
    if (value == check_digit) return name;
  }
  return {};
}

std::optional<bool> ParseFullAscii(std::string_view word) {
  if (word == "yes") return true;
  if (word == "no") return false;
  return std::nullopt;
}

}  // namespace sw
