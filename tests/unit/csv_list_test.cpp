/*
 * Runs ReadCsvList over small lists held in memory and compares the texts, copies and error that
 * come back, so the wording of the messages is fixed here too. Column and Named build the layout
 * that says which field is printed, the first by position and the second by header name. One test
 * walks a table of cases; the others cover the row limit, a full ASCII setup and ReadCsvColumn,
 * which turns a string into the CsvColumn a layout holds. A place in a message reads
 * file:line:column, with lines and columns counted from 1.
 */
#include "lists/csv_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "code39_setup.h"

namespace sw {
namespace {

// The header flag keeps its default here, so the first row is printed like the rest: column 1 of
// "PART;QTY" gives the label PART.
CsvLayout Column(std::size_t number, char delimiter = ',') {
  CsvLayout layout;
  layout.delimiter = delimiter;
  layout.text = {number, {}};
  return layout;
}

// A number of 0 marks a column chosen by name; it cannot clash with a position, because
// ReadCsvColumn refuses "0". The header flag must go with it, since the name is looked up in the
// first row. Without a copies column the result's copies are expected to be empty, not filled with
// ones.
CsvLayout Named(std::string text, std::optional<std::string> copies = std::nullopt) {
  CsvLayout layout;
  layout.header = true;
  layout.text = {0, std::move(text)};
  if (copies) layout.copies = CsvColumn{0, *copies};
  return layout;
}

struct Case {
  std::string note;
  std::string bytes;
  CsvLayout layout;
  std::vector<std::string> texts;  // expected when read
  std::vector<std::uint64_t> copies;
  std::string error;  // expected when refused
};

// Refusal is all or nothing: in the "B#2" case the good row A comes first, yet texts is still
// expected to be empty. The place is the start of the faulty field, counted in characters: the
// three accented-word characters and the comma before "A#" put it at column 5, where bytes would
// give 7. A missing column has no start, so the end of the row stands in for it, 2:2 after a lone
// C.
TEST(CsvList, ReadsTheFieldOfEveryRowOrNamesTheFirstFault) {
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it, and the A that follows is one. Small letters are expected back as capitals under the
  // default setup, b2 as B2.
  const Case cases[] = {
      {"plain rows, LF", "A1,x\nb2,y\n", Column(1), {"A1", "B2"}, {}, {}},
      {"CR LF, no line end at the end", "A1,x\r\nB2,y", Column(2), {"X", "Y"}, {}, {}},
      {"a byte order mark and blank rows", "\xEF\xBB\xBF" "A\n\n\r\nB\n\n", Column(1), {"A", "B"}, {}, {}},
      {"quoted fields, a doubled quote and a delimiter inside",
       "\"x,\"\"y\"\"\",\"A 1\"\n", Column(2), {"A 1"}, {}, {}},
      {"a line end inside quotes belongs to the field", "\"x\ny\",B-7\n", Column(2), {"B-7"}, {}, {}},
      {"spaces are kept", " A , B \n", Column(2), {" B "}, {}, {}},
      {"semicolons", "PART;QTY\nA-1;2\n", Column(1, ';'), {"PART", "A-1"}, {}, {}},
      {"tabs", "A\tB-2\n", Column(2, '\t'), {"B-2"}, {}, {}},
      {"a header names the columns and prints nothing",
       "qty,sku\n2,A-1\n1,B-2\n", Named("sku", "qty"), {"A-1", "B-2"}, {2, 1}, {}},
      {"a header with a numbered column", "sku\nA\n", [] {
         // Neither helper sets a header together with a position. The first row is then skipped
         // without any name being looked up in it.
         CsvLayout layout = Column(1);
         layout.header = true;
         return layout;
       }(), {"A"}, {}, {}},

      {"a character Code 39 cannot carry", "A,1\nB#2,1\n", Column(1), {}, {},
       "s.csv:2:1: '#' cannot be printed in a Code 39 barcode (character 2 of the field)"},
      {"the field's column, in characters", "\xC3\xA9t\xC3\xA9,A#\n", Column(2), {}, {},
       "s.csv:1:5: '#' cannot be printed in a Code 39 barcode (character 2 of the field)"},
      {"a field after a line end in quotes is on the next line", "\"a\nbc\",#\n", Column(2), {}, {},
       "s.csv:2:5: '#' cannot be printed in a Code 39 barcode (character 1 of the field)"},
      {"too long", "x," + std::string(29, 'A') + "\n", Column(2), {}, {},
       "s.csv:1:3: the text is longer than the 28 characters a label holds (character 29 of the field)"},
      {"a missing column", "A,B\nC\n", Column(2), {}, {}, "s.csv:2:2: the row has 1 field; column 2 is missing"},
      {"an empty barcode field", "A,B\n,C\n", Column(1), {}, {}, "s.csv:2:1: the barcode field is empty"},
      {"an unterminated quote", "A\n\"B,C\nD\n", Column(1), {}, {},
       "s.csv:2:1: the quote that opens this field is never closed"},
      {"a quote inside an unquoted field", "A\nB\"C\n", Column(1), {}, {},
       "s.csv:2:1: a quote inside a field that does not begin with one (quote the field and double the quote)"},
      {"text after a closing quote", "\"A\"B\n", Column(1), {}, {},
       "s.csv:1:1: a character after the closing quote of the field (double a quote inside a field)"},
      {"copies of 0", "sku,qty\nA,0\n", Named("sku", "qty"), {}, {},
       "s.csv:2:3: the copies field '0' is not a whole number from 1 to 10000"},
      {"copies over 10,000", "sku,qty\nA,10001\n", Named("sku", "qty"), {}, {},
       "s.csv:2:3: the copies field '10001' is not a whole number from 1 to 10000"},
      {"copies not a number", "sku,qty\nA, 2\n", Named("sku", "qty"), {}, {},
       "s.csv:2:3: the copies field ' 2' is not a whole number from 1 to 10000"},
      {"a header without the column", "part,qty\nA,1\n", Named("sku"), {}, {},
       "s.csv:1:1: the header row names no column 'sku'"},
      {"only a header", "sku\n", Named("sku"), {}, {}, "s.csv: the list holds no labels"},
      {"only blank rows", "\n\r\n", Column(1), {}, {}, "s.csv: the list holds no labels"},

      // Lone CR line ends count lines, between rows and inside quotes.
      {"lone CR line ends", "A1,x\rB2,y\r", Column(1), {"A1", "B2"}, {}, {}},
      {"a fault after lone CRs is on its own line", "n,A\r\"x\ry\",B\r\rn,C#\r", Column(2), {}, {},
       "s.csv:5:3: '#' cannot be printed in a Code 39 barcode (character 2 of the field)"},
      {"CR LF is one line end, inside quotes too", "\"a\r\nb\",A\r\nB,#\r\n", Column(2), {}, {},
       "s.csv:3:3: '#' cannot be printed in a Code 39 barcode (character 1 of the field)"},
      {"a missing column after lone CRs", "sku\rA\rB,2\r,\r", Named("sku", "qty"), {}, {},
       "s.csv:1:1: the header row names no column 'qty'"},
      {"the row end of a missing column after a lone CR", "A,B\rC\r", Column(2), {}, {},
       "s.csv:2:2: the row has 1 field; column 2 is missing"},

      // A header that names the chosen column twice.
      {"the text column named twice", "sku,qty,sku\nA,1,B\n", Named("sku"), {}, {},
       "s.csv:1:9: the header row names column 'sku' twice (fields 1 and 3): which one is meant is not clear"},
      {"the copies column named twice", "qty,sku,qty\n1,A,2\n", Named("sku", "qty"), {}, {},
       "s.csv:1:9: the header row names column 'qty' twice (fields 1 and 3): which one is meant is not clear"},
      {"another column named twice", "note,sku,note\nx,A,y\n", Named("sku"), {"A"}, {}, {}},

      // A quote inside an unquoted field is literal where it is not printed.
      {"inch marks in a column not printed", "A1,5\" pipe\nB2,3/4\" \"elbow\"\n", Column(1), {"A1", "B2"}, {}, {}},
      {"inch marks in the header and a column not printed", "sku,size 5\"\nA1,5\"\n", Named("sku"), {"A1"}, {}, {}},
      {"a column after one with inch marks", "5\" pipe,A1,\"x,y\"\n", Column(2), {"A1"}, {}, {}},
      {"a quote inside the printed field", "A\",1\n", Column(1), {}, {},
       "s.csv:1:1: a quote inside a field that does not begin with one (quote the field and double the quote)"},
      {"a quote inside the copies field", "sku,qty\nA,2\"\n", Named("sku", "qty"), {}, {},
       "s.csv:2:3: the copies field '2\"' is not a whole number from 1 to 10000"},
      {"text after a closing quote in a column not printed", "A,\"5\" pipe\n", Column(1), {}, {},
       "s.csv:1:3: a character after the closing quote of the field (double a quote inside a field)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const LabelListResult result = ReadCsvList(c.bytes, "s.csv", c.layout);
    // All three are compared for every case, so a refusal that also hands back rows fails, and so
    // does a good list that comes with a message.
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.texts, c.texts);
    EXPECT_EQ(result.copies, c.copies);
  }
}

TEST(CsvList, MoreRowsThanTheLimitAreRefusedAtTheFirstOneTooMany) {
  EXPECT_EQ(ReadCsvList("A\nB\n\nC\n", "s.csv", Column(1), 2).error, "s.csv:4:1: more than 2 labels in one list");
  // Exactly the limit is still accepted.
  EXPECT_EQ(ReadCsvList("A\nB\n", "s.csv", Column(1), 2).texts.size(), 2u);
}

TEST(CsvList, FullAsciiKeepsSmallLettersAndCountsPairs) {
  const LabelSetup full = test::Code39Setup({CheckDigit::kNone, true});
  // The asterisk stands in the column that is not printed; the next line prints it. The 10 is the
  // row limit, given only to reach the setup argument.
  EXPECT_EQ(ReadCsvList("a_b,\"x*y\"\n", "s.csv", Column(1), 10, full).texts, std::vector<std::string>{"a_b"});
  EXPECT_EQ(ReadCsvList("1,\"x*y\"\n", "s.csv", Column(2), 10, full).texts, std::vector<std::string>{"x*y"});
  // Each small letter takes a pair, so 14 of them fill the 28 characters exactly and the 15th,
  // making 30, is the one named.
  EXPECT_EQ(ReadCsvList("1," + std::string(15, 'a') + "\n", "s.csv", Column(2), 10, full).error,
            "s.csv:1:3: the text needs 30 Code 39 characters in full ASCII; a label holds 28 "
            "(character 15 of the field)");
}

// Only a string that is a number throughout is a position, so "3a" is a name. Zero and a number
// too large to hold are refused rather than taken as names.
TEST(CsvColumn, ANumberOrAHeaderName) {
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(ReadCsvColumn("3"), (CsvColumn{3, {}}));
  EXPECT_EQ(ReadCsvColumn("sku"), (CsvColumn{0, "sku"}));
  EXPECT_EQ(ReadCsvColumn("3a"), (CsvColumn{0, "3a"}));
  EXPECT_EQ(ReadCsvColumn("0"), std::nullopt);
  EXPECT_EQ(ReadCsvColumn(""), std::nullopt);
  EXPECT_EQ(ReadCsvColumn("99999999999999999999999"), std::nullopt);
}

}  // namespace
}  // namespace sw
