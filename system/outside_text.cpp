/*
 * Decodes bytes from outside as UTF-8 and renders them for messages, putting a code in place of
 * what must not appear raw. ShowText walks a whole text, taking one character at a time from
 * DecodeUtf8 and asking ShowsAsItself whether to copy it or spell it out; ShowCharacter makes the
 * same choice for one code point already decoded. Both rest on one constant table of ranges, so
 * nothing is kept between calls.
 */
#include "system/outside_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace sw {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Characters a message names by code: the C0 and C1 controls and DEL; the
// spaces other than the plain space and the invisible format characters
// (zero-width characters, direction marks, embeddings, overrides and
// isolates, the byte order mark, tags); combining marks, which would join
// the quote before them; fillers, variation selectors, private use and
// noncharacters. Sorted, not overlapping.
constexpr std::array<CodeRange, 34> kNamedByCode{{
    {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x0300, 0x036F},    {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x115F, 0x1160},    {0x1680, 0x1680},
    {0x180B, 0x180F},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x2000, 0x200F},    {0x2028, 0x202F},
    {0x205F, 0x206F},   {0x20D0, 0x20FF},   {0x3000, 0x3000},   {0x3164, 0x3164},    {0xD800, 0xF8FF},
    {0xFDD0, 0xFDEF},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFFB},   {0xFFFE, 0xFFFF},   {0x110BD, 0x110BD}, {0x1BCA0, 0x1BCA3},  {0x1D173, 0x1D17A},
    {0x1FFFE, 0x1FFFF}, {0x2FFFE, 0x2FFFF}, {0x3FFFE, 0x3FFFF}, {0xE0000, 0x10FFFF},
}};

// Checked at compile time, because the binary search in ShowsAsItself could land on the wrong
// range if an edit left the table unordered or overlapping.
constexpr bool IsSortedApart() {
  for (std::size_t i = 0; i < kNamedByCode.size(); ++i) {
    if (kNamedByCode[i].first > kNamedByCode[i].last) return false;
    if (i > 0 && kNamedByCode[i - 1].last >= kNamedByCode[i].first) return false;
  }
  return true;
}
static_assert(IsSortedApart(), "the ranges of characters named by code must be sorted and apart");

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string Code(char32_t code_point) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

// Checks nothing itself; ShowCharacter turns surrogates away first. U+00E9 becomes 0xC3 0xA9: 0xE9
// >> 6 is 3, and the low six bits are 0x29.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {true, lead, 1};
  // The lead byte gives the length and the lowest value that length may
  // carry (shorter forms are refused), and its own payload bits.
  std::size_t length = 0;
  char32_t value = 0;
  char32_t lowest = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so two-byte leads begin at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, lowest = 0x10000;
  } else {
    return {};
  }
  if (bytes.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(byte)) return {};
    // For E2 82 AC the value goes from 2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte & 0x3Fu);
  }
  // The lead byte alone does not rule these out: E0 80 80 gives 0, below 0x800; ED A0 80 gives the
  // surrogate 0xD800; F4 90 80 80 gives 0x110000.
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {true, value, length};
}

bool ShowsAsItself(char32_t code_point) {
  // Finds the first range that ends at or after the code point, which lies inside it only if that
  // range has also begun. U+00E9 lands on 0x0300 to 0x036F, which starts later, so it shows as
  // itself.
  const auto range = std::lower_bound(kNamedByCode.begin(), kNamedByCode.end(), code_point,
                                      [](const CodeRange& r, char32_t c) { return r.last < c; });
  return range == kNamedByCode.end() || code_point < range->first;
}

std::string ShowCharacter(char32_t code_point) {
  if (!ShowsAsItself(code_point)) return Code(code_point);
  if (code_point == '\'') return "\"'\"";
  std::string shown = "'";
  AppendUtf8(shown, code_point);
  shown += '\'';
  return shown;
}

std::string ShowText(std::string_view bytes) {
  std::string shown;
  while (!bytes.empty()) {
    const Utf8Char c = DecodeUtf8(bytes);
    if (!c.valid) {
      char text[8];
      std::snprintf(text, sizeof text, "<0x%02X>",
                    static_cast<unsigned>(static_cast<unsigned char>(bytes[0])));
      shown += text;
    } else if (ShowsAsItself(c.code_point)) {
      shown += bytes.substr(0, c.length);
    } else {
      shown += '<' + Code(c.code_point) + '>';
    }
    // An invalid byte has length 1, so the loop moves on every time and decoding resumes at the
    // very next byte: a cut-off E2 82 shows as two separate byte codes.
    bytes.remove_prefix(c.length);
  }
  return shown;
}

}  // namespace sw
