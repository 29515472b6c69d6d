/*
 * Turns the bytes of a list into checked label texts. ReadLabelList cuts the bytes into lines and
 * passes each to ReadLabelText, which decodes it character by character and hands Code 39 texts to
 * its other overload. The checks return an empty string for success or the reason for refusal, and
 * ReadLabelList adds the place to that reason. CheckLabelName walks a name in the same way but
 * shares no state with the list.
 */
#include "lists/label_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "label/code39.h"
#include "label/code39_symbology.h"
#include "system/outside_text.h"

namespace sw {
namespace {

constexpr std::string_view kByteOrderMark{"\xEF\xBB\xBF"};

// "byte 0xE9", for a byte that starts no UTF-8 character.
std::string ByteText(char byte) {
  char text[16];
  // The inner cast keeps a negative char from widening to 0xFFFFFFE9 instead of 0xE9. The text is
  // nine characters and a terminator, so it fits the buffer.
  std::snprintf(text, sizeof text, "byte 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
  return text;
}

constexpr std::string_view kNotUtf8 = " is not valid UTF-8";

}  // namespace

std::string AtLine(std::string_view list_name, std::size_t line, std::size_t column, std::string_view what) {
  std::string message(list_name);
  message += ':' + std::to_string(line) + ':' + std::to_string(column) + ": ";
  message += what;
  return message;
}

namespace {

// How many Code 39 characters the characters of `rest` need, each that
// cannot be carried counted as one.
std::size_t NeededFor(std::string_view rest, const Code39Options& code39) {
  std::size_t needed = 0;
  while (!rest.empty()) {
    const Utf8Char c = DecodeUtf8(rest);
    const std::string_view pair = code39.full_ascii && c.valid && c.code_point < 128
                                      ? FullAsciiPair(static_cast<std::uint8_t>(c.code_point))
                                      : std::string_view("?");
    needed += pair.size();
    // An invalid byte is stepped over singly, so the loop always moves on and the count covers the
    // whole rest.
    rest.remove_prefix(c.valid ? c.length : 1);
  }
  return needed;
}

std::string TooLong(std::size_t needed, const Code39Options& code39) {
  std::string why = "the text needs " + std::to_string(needed) + " Code 39 characters";
  if (code39.full_ascii) why += " in full ASCII";
  if (code39.check_digit != CheckDigit::kNone) why += " with its check character";
  return why + "; a label holds " + std::to_string(kMaxLabelText);
}

}  // namespace

std::string ReadLabelText(std::string_view field, const Code39Options& code39, std::string& text,
                          std::size_t& column) {
  const bool plain = code39 == Code39Options{};
  std::string_view line = field;
  // The check character's place is reserved before the first character is read.
  std::size_t needed = code39.check_digit == CheckDigit::kNone ? 0 : 1;
  column = 0;
  while (!line.empty()) {
    ++column;
    // Tested before decoding, so an overlong text is reported as too long even when the character
    // past the limit is itself bad.
    if (plain && column > kMaxLabelText) {
      return "the text is longer than the " + std::to_string(kMaxLabelText) + " characters a label holds";
    }
    const Utf8Char c = DecodeUtf8(line);
    if (!c.valid) return ByteText(line[0]) + std::string(kNotUtf8);
    // Small letters become capitals, as the entry field makes them, unless
    // full ASCII carries them as they are.
    const bool small = c.code_point >= 'a' && c.code_point <= 'z';
    const char32_t taken = small && !code39.full_ascii ? c.code_point - ('a' - 'A') : c.code_point;
    // The range test must come before the cast to one byte: U+0141 is 321, which would wrap to 65
    // and pass as 'A'.
    if (taken > 127 || !CanEncode(static_cast<std::uint8_t>(taken), code39)) {
      return ShowCharacter(c.code_point) + " cannot be printed in a Code 39 barcode";
    }
    needed += code39.full_ascii ? FullAsciiPair(static_cast<std::uint8_t>(taken)).size() : 1;
    // `needed` already counts this character, so only what follows it is added; the message then
    // gives the need of the whole text, while `column` stays at the first character that did not
    // fit.
    if (needed > kMaxLabelText) return TooLong(needed + NeededFor(line.substr(c.length), code39), code39);
    text += static_cast<char>(taken);
    line.remove_prefix(c.length);
  }
  return {};
}

std::string ReadLabelText(std::string_view field, const LabelSetup& setup, std::string& text, std::size_t& column) {
  // Code 39 reads its texts as it always has: small letters made capitals
  // unless full ASCII keeps them, and its own words for a text too long.
  if (setup.symbology == &Code39Symbology()) return ReadLabelText(field, setup.code39, text, column);
  const Symbology& symbology = *setup.symbology;
  std::string_view line = field;
  column = 0;
  while (!line.empty()) {
    ++column;
    const Utf8Char c = DecodeUtf8(line);
    if (!c.valid) return ByteText(line[0]) + std::string(kNotUtf8);
    if (c.code_point > 127 || !symbology.TakesCharacter(static_cast<std::uint8_t>(c.code_point), setup)) {
      return ShowCharacter(c.code_point) + " cannot be printed in a " + std::string(symbology.Title()) + " barcode";
    }
    text += static_cast<char>(c.code_point);
    line.remove_prefix(c.length);
  }
  // These checks judge all of `text`, not only what was appended here, so the caller must pass it
  // in empty. Such a fault belongs to no single character, hence column 1.
  if (std::string fault = symbology.Fault(text, setup); !fault.empty()) {
    column = 1;
    return fault;
  }
  const std::size_t needed = symbology.Length(text, setup);
  if (needed > symbology.MaxLength(setup)) {
    column = 1;
    return "the text needs " + std::to_string(needed) + " " + std::string(symbology.Title()) +
           " characters; a symbol holds " + std::to_string(symbology.MaxLength(setup));
  }
  return {};
}

LabelListResult ReadLabelList(std::string_view bytes, std::string_view list_name, std::size_t max_labels,
                              const LabelSetup& setup, std::size_t most_faults) {
  LabelListResult result;
  const bool every_fault = most_faults > 1;
  // The first fault refuses the list; asked for, every fault is kept.
  const auto fault = [&](std::size_t line, std::size_t column, std::string what) {
    if (result.error.empty()) result.error = AtLine(list_name, line, column, what);
    if (every_fault && result.faults.size() < most_faults) result.faults.push_back({line, column, std::move(what)});
    return !every_fault || result.faults.size() >= most_faults;
  };
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::size_t line_number = 0;
  while (!bytes.empty()) {
    ++line_number;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Without a final LF `end` is npos, and npos + 1 wraps to 0; nothing would be removed and the
    // loop would never end.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines are skipped after being counted, so reported line numbers match the file.
    if (line.empty()) continue;

    // Tested only once another non-empty line turns up, so a full list followed by blank lines
    // still passes. Only good lines count towards the limit.
    if (result.texts.size() == max_labels) {
      fault(line_number, 1, "more than " + std::to_string(max_labels) + " labels in one list");
      break;
    }
    std::string text;
    std::size_t column = 0;
    if (std::string why = ReadLabelText(line, setup, text, column); !why.empty()) {
      if (fault(line_number, column, std::move(why))) break;
      continue;
    }
    result.texts.push_back(std::move(text));
    // Pushed together with the text, which keeps `lines` and `texts` in step by index.
    if (every_fault) result.lines.push_back(line_number);
  }
  // This message goes into `error` alone, so a caller asking for every fault can find `faults`
  // empty and the list still refused.
  if (result.error.empty() && result.texts.empty()) result.error = std::string(list_name) + ": the list holds no labels";
  if (!result.error.empty() && !every_fault) result.texts.clear();
  return result;
}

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
    // Decoding comes first, so a character of several bytes is refused once, as a whole, and
    // `position` counts characters rather than bytes.
    if (c.code_point < ' ' || c.code_point > '~') {
      return ShowCharacter(c.code_point) + where +
             " cannot be printed in a label name, which takes the characters from space to '~'";
    }
    name.remove_prefix(c.length);
  }
  return {};
}

}  // namespace sw
