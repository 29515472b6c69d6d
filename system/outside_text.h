#pragma once
// Text that comes from outside the program (a label list, the command line):
// read as UTF-8, and shown in a message so that what is written is what the
// user can see. A message goes to the user's terminal, so a character that
// could steer the terminal (a control character, an escape sequence) or hide
// itself (a format character, a direction override, a combining mark) is
// named by its code, never written as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace sw {

struct Utf8Char {
  // True when the bytes start with a whole, shortest-form UTF-8 character of
  // at most U+10FFFF and not a surrogate.
  bool valid = false;
  char32_t code_point = 0;
  // The bytes the character takes; 1 for a byte that starts no character.
  std::size_t length = 1;
};

// The character at the start of `bytes`, which must not be empty.
Utf8Char DecodeUtf8(std::string_view bytes);

// True when `code_point` is written as it is in a message.
bool ShowsAsItself(char32_t code_point);

// One character for a message: in single quotes when it shows as itself
// ('#', 'é'; the apostrophe in double quotes), otherwise its code (U+0009).
std::string ShowCharacter(char32_t code_point);

// A whole text for a message, without quotes: every character that shows as
// itself as it is, every other one as <U+001B>, a byte that is not UTF-8 as
// <0xFF>.
std::string ShowText(std::string_view bytes);

}  // namespace sw
