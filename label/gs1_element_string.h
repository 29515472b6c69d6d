#pragma once
// GS1 element strings as a label text writes them: every application
// identifier in parentheses before its data,
// "(01)09501101020917(17)270630(10)AB-12". Read against the identifiers
// the program knows, for their length, their characters and the check
// digit of the identification keys.

#include <string>
#include <string_view>
#include <vector>

namespace sw {

struct Gs1Field {
  std::string identifier;
  std::string data;
  // Its length is not given by the identifier: a symbol ends it with FNC 1
  // unless it is the last field.
  bool variable = false;
};

struct Gs1Reading {
  std::vector<Gs1Field> fields;
  // Why the text is no element string the program can print; empty when
  // it is one.
  std::string fault;
};

Gs1Reading ReadGs1(std::string_view text);

// The GS1 check digit of the digits before it (weights 3 and 1 from the
// right).
char Gs1CheckDigit(std::string_view digits);

// The most characters of identifiers and data a symbol carries.
inline constexpr std::size_t kMaxGs1Characters = 48;

}  // namespace sw
