/*
 * These tests feed byte strings to the label list reader and names to the label name check, and
 * compare the result with exact texts or an exact message. A list either gives its texts with an
 * empty error, or an error and no texts. List messages carry the source name, the line and the
 * column where reading stopped, so the cases pin down the order in which faults are found as well
 * as their wording. The last test repeats the reading with Code 39 options that change which
 * characters are taken and how much room a text needs.
 */
#include "lists/label_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "code39_setup.h"

namespace sw {
namespace {

using Texts = std::vector<std::string>;

// Leaves the Code 39 options at their default, so small letters become capitals and '*' is
// refused. The fixed name "list.txt" is the prefix that the expected messages carry.
LabelListResult Read(std::string_view bytes, std::size_t max_labels = kDefaultMaxLabels) {
  return ReadLabelList(bytes, "list.txt", max_labels);
}

// Forty good lines, so that the next one is line 41.
std::string FortyLines() {
  // Each line has to be valid by itself, since the reader stops at the first bad one: SKU-1000 to
  // SKU-1039, eight characters each.
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "SKU-" + std::to_string(1000 + i) + "\n";
  return lines;
}

TEST(LabelList, ReadsOneTextPerNonEmptyLine) {
  struct Case {
    const char* what;
    std::string bytes;
    Texts texts;
  };
  // A line is blank only when nothing is left after its line end is removed, so the single space
  // in "spaces are kept" is a label. The 43 data characters are split 28 and 15 because one line
  // holds at most 28. The byte order mark is a separate literal because a hex escape would
  // otherwise take in the A, B and C after it as further digits.
  const Case cases[] = {
      {"LF line ends", "ABC\nDEF\n", {"ABC", "DEF"}},
      {"CR LF line ends", "ABC\r\nDEF\r\n", {"ABC", "DEF"}},
      {"no line end after the last line", "ABC\nDEF", {"ABC", "DEF"}},
      {"CR alone at the very end", "ABC\r\nDEF\r", {"ABC", "DEF"}},
      {"the two kinds mixed", "ABC\r\nDEF\nGHI", {"ABC", "DEF", "GHI"}},
      {"blank lines between and around", "\n\r\nABC\n\n\r\nDEF\n\n", {"ABC", "DEF"}},
      {"small letters made capitals", "sku-0036\nAbC\n", {"SKU-0036", "ABC"}},
      {"spaces are kept", "  A B  \n \n", {"  A B  ", " "}},
      {"every data character",
       "0123456789ABCDEFGHIJKLMNOPQR\nSTUVWXYZ-. $/+%\n",
       {"0123456789ABCDEFGHIJKLMNOPQR", "STUVWXYZ-. $/+%"}},
      {"a byte order mark before the first line",
       "\xEF\xBB\xBF"
       "ABC\n",
       {"ABC"}},
      {"28 characters, the most", std::string(28, '9') + "\n", {std::string(28, '9')}},
      {"one character", "7", {"7"}},
  };
  for (const Case& c : cases) {
    const LabelListResult result = Read(c.bytes);
    EXPECT_EQ(result.error, "") << c.what;
    EXPECT_EQ(result.texts, c.texts) << c.what;
  }
}

TEST(LabelList, RefusesTheFirstBadLineWithWhereAndWhy) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  // 29 characters, one too many, so the column reported is 29, the first character that doesn't
  // fit.
  const std::string long_line = std::string(28, 'A') + "B";
  // Columns count characters, not bytes: the two-byte letter in "CAF\xC3\xA9" is column 4. Within
  // a line the leftmost fault wins: '#' at column 3 is reported before the excess length, but '#'
  // at column 30 is not, as column 29 already failed. The NUL case passes its length of 5 because
  // a string built from the bare literal would end at the NUL.
  const Case cases[] = {
      {"a character outside Code 39", FortyLines() + "SKU-00#1\n",
       "list.txt:41:7: '#' cannot be printed in a Code 39 barcode"},
      {"the start/stop character", "A*B\n", "list.txt:1:2: '*' cannot be printed in a Code 39 barcode"},
      {"a small letter's line with punctuation", "abc!\n",
       "list.txt:1:4: '!' cannot be printed in a Code 39 barcode"},
      {"the apostrophe", "O'HARA\n", "list.txt:1:2: \"'\" cannot be printed in a Code 39 barcode"},
      {"a letter outside ASCII, named as it is", "CAF\xC3\xA9\n",
       "list.txt:1:4: '\xC3\xA9' cannot be printed in a Code 39 barcode"},
      {"a tab", "A\tB\n", "list.txt:1:2: U+0009 cannot be printed in a Code 39 barcode"},
      {"an escape sequence is named, never written", "\x1B[2J\n",
       "list.txt:1:1: U+001B cannot be printed in a Code 39 barcode"},
      {"a NUL byte", std::string("AB\0C\n", 5),
       "list.txt:1:3: U+0000 cannot be printed in a Code 39 barcode"},
      {"a CR inside a line", "A\rB\n", "list.txt:1:2: U+000D cannot be printed in a Code 39 barcode"},
      {"an old Mac file, CR line ends only", "ABC\rDEF\r",
       "list.txt:1:4: U+000D cannot be printed in a Code 39 barcode"},
      {"a C1 control in UTF-8",
       "A\xC2\x9B"
       "2J\n",
       "list.txt:1:2: U+009B cannot be printed in a Code 39 barcode"},
      {"a no-break space",
       "A\xC2\xA0"
       "B\n",
       "list.txt:1:2: U+00A0 cannot be printed in a Code 39 barcode"},
      {"a direction override",
       "\xE2\x80\xAE"
       "ABC\n",
       "list.txt:1:1: U+202E cannot be printed in a Code 39 barcode"},
      {"a second byte order mark",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "A\n",
       "list.txt:1:1: U+FEFF cannot be printed in a Code 39 barcode"},
      {"Latin-1, not UTF-8", "CAF\xE9\n", "list.txt:1:4: byte 0xE9 is not valid UTF-8"},
      {"an overlong form", "A\xC0\xAF\n", "list.txt:1:2: byte 0xC0 is not valid UTF-8"},
      {"a surrogate", "A\xED\xA0\x80\n", "list.txt:1:2: byte 0xED is not valid UTF-8"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\n", "list.txt:1:1: byte 0xF4 is not valid UTF-8"},
      {"a character cut off by the line end", "AB\xE2\x82\nC\n",
       "list.txt:1:3: byte 0xE2 is not valid UTF-8"},
      {"a lone continuation byte", "\x80\n", "list.txt:1:1: byte 0x80 is not valid UTF-8"},
      {"29 characters", long_line + "\n",
       "list.txt:1:29: the text is longer than the 28 characters a label holds"},
      {"too long before its bad character", long_line + "#\n",
       "list.txt:1:29: the text is longer than the 28 characters a label holds"},
      {"a bad character before the 29th", "AB#" + long_line + "\n",
       "list.txt:1:3: '#' cannot be printed in a Code 39 barcode"},
      {"line numbers count blank lines and CR LF", "\r\n\nA\r\nB#\r\n",
       "list.txt:4:2: '#' cannot be printed in a Code 39 barcode"},
      {"the first of two bad lines", "A\nB!\nC?\n",
       "list.txt:2:2: '!' cannot be printed in a Code 39 barcode"},
      {"the byte order mark is not a column",
       "\xEF\xBB\xBF"
       "A#\n",
       "list.txt:1:2: '#' cannot be printed in a Code 39 barcode"},
      {"nothing at all", "", "list.txt: the list holds no labels"},
      {"blank lines only", "\n\r\n\n", "list.txt: the list holds no labels"},
      {"a byte order mark only", "\xEF\xBB\xBF", "list.txt: the list holds no labels"},
  };
  for (const Case& c : cases) {
    const LabelListResult result = Read(c.bytes);
    EXPECT_EQ(result.error, c.error) << c.what;
    EXPECT_TRUE(result.texts.empty()) << c.what;
  }
}

TEST(LabelList, RefusesTheLabelPastTheLimitAtItsLine) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"as many as the limit", "A\nB\n\nC\n", ""},
      {"one more, after blank lines", "A\nB\n\nC\n\n\nD\nE#\n",
       "list.txt:7:1: more than 3 labels in one list"},
      {"a bad line before the limit comes first", "A\nB#\nC\nD\n",
       "list.txt:2:2: '#' cannot be printed in a Code 39 barcode"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes, 3).error, c.error) << c.what;

  std::string most;
  for (std::size_t i = 0; i < kDefaultMaxLabels; ++i) most += "1\n";
  EXPECT_EQ(Read(most).texts.size(), kDefaultMaxLabels);
  EXPECT_EQ(Read(most + "2\n").error, "list.txt:100001:1: more than 100000 labels in one list");
}

TEST(LabelList, ChecksTheLabelName) {
  struct Case {
    std::string name;
    std::string error;
  };
  const std::string takes =
      " cannot be printed in a label name, which takes the characters from space to '~'";
  // Length is checked before content here, unlike in a list line: 24 letters and a tab give the
  // length message, not U+0009. After that the first bad character decides, so a letter outside
  // ASCII at 1 is reported ahead of the invalid byte at 3.
  const Case cases[] = {
      {"", ""},
      {"STOCKROOM 4", ""},
      {"Acme & Co. #1 (~\"'`|)", ""},
      {std::string(24, 'N'), ""},
      {std::string(25, 'N'), "a label name holds at most 24 characters"},
      {std::string(24, 'N') + "\t", "a label name holds at most 24 characters"},
      {"CAF\xC3\xA9", "'\xC3\xA9' (character 4 of the name)" + takes},
      {"A\tB", "U+0009 (character 2 of the name)" + takes},
      {"A\x7F", "U+007F (character 2 of the name)" + takes},
      {"\x1B[2J", "U+001B (character 1 of the name)" + takes},
      {"\xC3\xA9\xC3\xA9\xFF", "'\xC3\xA9' (character 1 of the name)" + takes},
      {"AB\xFF", "byte 0xFF (character 3 of the name) is not valid UTF-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckLabelName(c.name), c.error) << c.name;
}

// A folder of its own for each test, removed after it.

TEST(LabelList, TheCode39VariantDecidesWhatALineMayHold) {
  const Code39Options full{CheckDigit::kNone, true};
  const Code39Options checked{CheckDigit::kVisible, false};
  struct Case {
    std::string bytes;
    Code39Options code39;
    std::vector<std::string> texts;
    std::string error;
  };
  // Full ASCII keeps small letters, and each takes two symbol characters: 14 fill the 28 exactly.
  // Thirteen take 26, '#' two more, and 'x' at column 15 brings the need to 30. A check character
  // uses one place, so 27 fit and 28 need 29; it is counted but not added to the returned text.
  const Case cases[] = {
      {"bin_7\na*b\tc~\n", full, {"bin_7", "a*b\tc~"}, ""},
      {std::string(14, 'a'), full, {std::string(14, 'a')}, ""},
      {"ok\n" + std::string(13, 'a') + "#x", full, {},
       "l.txt:2:15: the text needs 30 Code 39 characters in full ASCII; a label holds 28"},
      {"caf\xC3\xA9", full, {}, "l.txt:1:4: '\xC3\xA9' cannot be printed in a Code 39 barcode"},
      {std::string(27, 'A'), checked, {std::string(27, 'A')}, ""},
      {std::string(28, 'A'), checked, {},
       "l.txt:1:28: the text needs 29 Code 39 characters with its check character; a label holds 28"},
      {"a#", checked, {}, "l.txt:1:2: '#' cannot be printed in a Code 39 barcode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const LabelListResult result = ReadLabelList(c.bytes, "l.txt", kDefaultMaxLabels, test::Code39Setup(c.code39));
    EXPECT_EQ(result.texts, c.texts);
    EXPECT_EQ(result.error, c.error);
  }
}

}  // namespace
}  // namespace sw
