/*
 * Builds the quoted string in one pass: 5" comes out as "5\["]".
 */
#include "label/tspl_text.h"

namespace sw {

std::string TsplString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // As a signed char, a byte from 0x80 up would be negative and become a space.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      out += kTsplQuote;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace sw
