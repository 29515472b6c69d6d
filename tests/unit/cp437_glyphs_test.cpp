// The code page 437 glyph tables.

#include <gtest/gtest.h>

#include <set>

#include "terminal/cp437_glyphs.h"

namespace sw {
namespace {

// The code is an int so that SCOPED_TRACE prints a number; as a byte type it would print as a
// character.
struct GlyphCase {
  int code;
  char32_t unicode;
  char ascii;
};

const GlyphCase kGlyphs[] = {
    {0, U' ', ' '},   {1, U'☺', 'o'},   {13, U'♪', 'd'},  {27, U'←', '<'},  {65, U'A', 'A'},
    {127, U'⌂', '^'}, {130, U'é', 'e'}, {176, U'░', '#'}, {177, U'▒', '#'}, {179, U'│', '|'},
    {186, U'║', '|'}, {187, U'╗', '+'}, {196, U'─', '-'}, {201, U'╔', '+'}, {205, U'═', '='},
    {206, U'╬', '+'}, {219, U'█', '#'}, {225, U'ß', 'B'}, {254, U'■', '#'}, {255, U'\u00A0', ' '},
};

TEST(GlyphTable, KnownGlyphs) {
  for (const GlyphCase& g : kGlyphs) {
    SCOPED_TRACE(g.code);
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(g.code)), g.unicode);
    EXPECT_EQ(Cp437ToAscii(static_cast<std::uint8_t>(g.code)), g.ascii);
  }
}

TEST(GlyphTable, NoCellIsAControlCharacterAndNoGlyphRepeats) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    const char ascii = Cp437ToAscii(static_cast<std::uint8_t>(code));
    // Rules out the control ranges 0x00-0x1F and 0x7F-0x9F. Code 255 gives U+00A0, just above the
    // second range, and passes.
    EXPECT_FALSE(unicode < 0x20 || (unicode >= 0x7F && unicode <= 0x9F));
    EXPECT_TRUE(ascii >= 0x20 && ascii <= 0x7E);
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(unicode, static_cast<char32_t>(code));
      EXPECT_EQ(ascii, static_cast<char>(code));
    }
    // Code 0 is drawn as a space, as code 32 is, so putting it in the set would make 32 fail as a
    // repeat.
    if (code != 0) {
      EXPECT_TRUE(seen.insert(unicode).second) << "glyph used twice";
    }
  }
}

TEST(GlyphTable, TypedCharactersMapBackToTheUpperHalfOnly) {
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
  // The first five have glyphs below code 128 but still give -1; the last two have no glyph at
  // all.
  for (const char32_t c : {U'a', U'☺', U'♪', U'←', U'⌂', U'€', U'😀'}) {
    EXPECT_EQ(UnicodeToCp437(c), -1) << static_cast<unsigned>(c);
  }
  // Two characters share code 225: the table gives ß for it, so the loop above never tries β.
  EXPECT_EQ(UnicodeToCp437(U'β'), 225);
}

}  // namespace
}  // namespace sw
