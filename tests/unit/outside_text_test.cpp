/*
 * Pins how UTF-8 text is decoded and made fit to show. The first test feeds DecodeUtf8 byte
 * strings around the edges of the valid forms and uses ShowText to print the bytes of a failing
 * row. The second checks ShowText itself, which keeps visible characters and spells out the rest,
 * and ShowCharacter, which does the same for one code point.
 */
#include "system/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

TEST(OutsideText, DecodesShortestFormUtf8Only) {
  struct Case {
    std::string bytes;
    bool valid;
    char32_t code_point;
    std::size_t length;
  };
  // The valid rows lie mostly at the ends of a length or range: C2 80 gives 2 * 64 + 0 = 0x80. The
  // ! after C3 A9 checks that a following byte is not counted.
  const Case cases[] = {
      {"A", true, 'A', 1},
      {"\x7F", true, 0x7F, 1},
      {"\xC2\x80", true, 0x80, 2},
      {"\xDF\xBF", true, 0x7FF, 2},
      {"\xE0\xA0\x80", true, 0x800, 3},
      {"\xED\x9F\xBF", true, 0xD7FF, 3},
      {"\xEE\x80\x80", true, 0xE000, 3},
      {"\xF0\x90\x80\x80", true, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
      {"\xC3\xA9!", true, 0xE9, 2},
      // Refused: each takes one byte so that reading goes on after it.
      {"\xC1\xBF", false, 0, 1},          // overlong two-byte form
      {"\xE0\x9F\xBF", false, 0, 1},      // overlong three-byte form
      {"\xF0\x8F\xBF\xBF", false, 0, 1},  // overlong four-byte form
      {"\xED\xA0\x80", false, 0, 1},      // a surrogate
      {"\xF4\x90\x80\x80", false, 0, 1},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", false, 0, 1},
      {"\xBF", false, 0, 1},
      {"\xE2\x82", false, 0, 1},  // cut off
      {"\xE2(\xAC", false, 0, 1},
      {"\xFF", false, 0, 1},
  };
  for (const Case& c : cases) {
    const Utf8Char decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(decoded.valid, c.valid) << ShowText(c.bytes);
    EXPECT_EQ(decoded.length, c.length) << ShowText(c.bytes);
    // A refused row has no code point to compare; its 0 just fills the column.
    if (c.valid) {
      EXPECT_EQ(decoded.code_point, c.code_point) << ShowText(c.bytes);
    }
  }
}

TEST(OutsideText, ShowsOnlyWhatCanBeSeen) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  // Unseen characters appear as U+ and hex digits, bytes that are not UTF-8 as 0x and the byte: a
  // lone E9 gives <0xE9>, while C3 A9 stays.
  const Case cases[] = {
      {"list.txt", "list.txt"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA6", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA6"},
      {"\x1B[31mred", "<U+001B>[31mred"},
      {"a\tb\r\n", "a<U+0009>b<U+000D><U+000A>"},
      {"\x7F\xC2\x9B", "<U+007F><U+009B>"},
      {"\xE2\x80\xAEtxt.exe", "<U+202E>txt.exe"},
      {"e\xCC\x81", "e<U+0301>"},
      {"\xEF\xBB\xBF\xE2\x80\x8B", "<U+FEFF><U+200B>"},
      {"\xEE\x80\x80\xF3\xA0\x80\x81", "<U+E000><U+E0001>"},
      {"\xE9t\xE9", "<0xE9>t<0xE9>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowText(c.bytes), c.shown) << c.shown;

  EXPECT_EQ(ShowCharacter('#'), "'#'");
  // The apostrophe is put in double quotes, as single ones would run into it.
  EXPECT_EQ(ShowCharacter('\''), "\"'\"");
  EXPECT_EQ(ShowCharacter(0xE9), "'\xC3\xA9'");
  EXPECT_EQ(ShowCharacter(0x1F4E6), "'\xF0\x9F\x93\xA6'");
  EXPECT_EQ(ShowCharacter(0x85), "U+0085");
  EXPECT_EQ(ShowCharacter(0x2066), "U+2066");
}

}  // namespace
}  // namespace sw
