/*
 * Turns the bytes of a text list into label texts, one for each line that is not empty, and checks
 * the name printed above them. Checks hand back a string that is empty when all is well. The first
 * fault ends the reading, and its message gives list, line and column, counted from 1. Columns
 * count characters, not bytes, so a two-byte letter moves the column by one.
 */
#include "jobs/label_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "label/code39.h"
#include "system/outside_text.h"

namespace sw {
namespace {

constexpr std::string_view kByteOrderMark{"\xEF\xBB\xBF"};

// "byte 0xE9", for a byte that starts no UTF-8 character.
std::string ByteText(char byte) {
  char text[16];
  // Without the unsigned char step, a signed char 0xE9 would widen to 0xFFFFFFE9.
  std::snprintf(text, sizeof text, "byte 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
  return text;
}

constexpr std::string_view kNotUtf8 = " is not valid UTF-8";

std::string AtLine(std::string_view list_name, std::size_t line, std::size_t column, std::string_view what) {
  std::string message(list_name);
  message += ':' + std::to_string(line) + ':' + std::to_string(column) + ": ";
  message += what;
  return message;
}

// Checks one non-empty line and gives its text in capitals; on a fault
// `column` is where it is and the result says what it is.
std::string ReadLine(std::string_view line, std::string& text, std::size_t& column) {
  column = 0;
  while (!line.empty()) {
    ++column;
    // Tested before decoding, so an overlong text is reported at its first character too many,
    // whatever that character is.
    if (column > kMaxLabelText) {
      return "the text is longer than the " + std::to_string(kMaxLabelText) + " characters a label holds";
    }
    const Utf8Char c = DecodeUtf8(line);
    if (!c.valid) return ByteText(line[0]) + std::string(kNotUtf8);
    // Small letters become capitals, as the entry field makes them.
    const char32_t capital =
        c.code_point >= 'a' && c.code_point <= 'z' ? c.code_point - ('a' - 'A') : c.code_point;
    // The test against 127 has to come before the cast: U+0141 cut to one byte is 0x41, which
    // would pass as 'A'.
    if (capital > 127 || !IsCode39DataChar(static_cast<std::uint8_t>(capital))) {
      return ShowCharacter(c.code_point) + " cannot be printed in a Code 39 barcode";
    }
    text += static_cast<char>(capital);
    line.remove_prefix(c.length);
  }
  return {};
}

}  // namespace

LabelListResult ReadLabelList(std::string_view bytes, std::string_view list_name, std::size_t max_labels) {
  LabelListResult result;
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::size_t line_number = 0;
  while (!bytes.empty()) {
    ++line_number;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // A last line without a newline takes all that is left; npos + 1 would wrap to 0, remove
    // nothing and loop forever.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Empty lines, a bare CR LF among them, hold no label but still count in line_number. A line
    // with just a space is not empty.
    if (line.empty()) continue;

    // Comes after the empty-line test, so a full list may end in blank lines. With max_labels 2,
    // the third text is refused before it is read.
    if (result.texts.size() == max_labels) {
      return {{},
              AtLine(list_name, line_number, 1,
                     "more than " + std::to_string(max_labels) + " labels in one list")};
    }
    std::string text;
    std::size_t column = 0;
    const std::string fault = ReadLine(line, text, column);
    if (!fault.empty()) return {{}, AtLine(list_name, line_number, column, fault)};
    result.texts.push_back(std::move(text));
  }
  if (result.texts.empty()) result.error = std::string(list_name) + ": the list holds no labels";
  return result;
}

// An empty name passes. Letters keep their case here, unlike the list's texts.
std::string CheckLabelName(std::string_view name) {
  std::size_t position = 0;
  while (!name.empty()) {
    ++position;
    if (position > kMaxLabelName) {
      return "a label name holds at most " + std::to_string(kMaxLabelName) + " characters";
    }
    const Utf8Char c = DecodeUtf8(name);
    const std::string where = " (character " + std::to_string(position) + " of the name)";
    if (!c.valid) return ByteText(name[0]) + where + std::string(kNotUtf8);
    if (c.code_point < ' ' || c.code_point > '~') {
      return ShowCharacter(c.code_point) + where +
             " cannot be printed in a label name, which takes the characters from space to '~'";
    }
    name.remove_prefix(c.length);
  }
  return {};
}

}  // namespace sw
