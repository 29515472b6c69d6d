// The label's layout on each dot-matrix kind, as its printer language lays
// it out and as a typed row sends it.

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "channel/printer_channel.h"
#include "jobs/job_output.h"
#include "label/code39.h"
#include "label/printer_kind.h"
#include "label/printer_language.h"
#include "label_streams.h"
#include "recording_watch.h"
#include "scripted_port.h"
#include "stream_description.h"

namespace sw {
namespace {

const std::string kSpacing2{"\x1B\x33\x02", 3};
const std::string kSpacing20{"\x1B\x33\x14", 3};
const std::string kFeed19{"\x1B\x4A\x13", 3};
const std::string kLineEnd = "\r\n";

constexpr PrinterKind kNine = PrinterKind::kNinePin;
constexpr PrinterKind kTwentyFour = PrinterKind::kTwentyFourPin;

// The label's bytes as the printer receives them: its writes one after another.
std::string LabelStream(std::string_view name, std::string_view text, PrinterKind kind = kNine) {
  return test::LabelBytes(std::string(name), std::string(text), kind);
}

// One cell: ESC "L" 21 0, the 19 columns drawn as '#' (FF) and '.' (00), the
// two-column gap.
std::string Cell(std::string_view art) {
  std::string cell{"\x1B\x4C\x15\x00", 4};
  for (const char c : art) cell += c == '#' ? '\xFF' : '\0';
  cell += std::string(2, '\0');
  return cell;
}

// The same cell for 24 pins: ESC "*" 40 63 0, three 360-dpi columns of
// three bytes for each 9-pin column, a bar firing every other one of its
// columns from its left edge.
std::string Cell24(std::string_view art) {
  std::string cell{"\x1B\x2A\x28\x3F\x00", 5};
  int into_bar = 0;
  for (const char c : std::string(art) + "..") {
    for (int third = 0; third < 3; ++third) {
      cell += std::string(3, c == '#' && into_bar % 2 == 0 ? '\xFF' : '\0');
      into_bar = c == '#' ? into_bar + 1 : 0;
    }
  }
  return cell;
}

using Rows = std::bitset<3 * 216>;

// The stream as a printer of the kind takes it: paper moved in its units
// (1/216 inch on 9 pins, 1/180 on 24), starting from the power-on spacing of
// 1/6 inch; the graphics cells; and where every dot and every printed
// character falls.
struct PaperMotion {
  int inch = 216;
  int feed = 0;
  int spacing = 36;
  int cells = 0;
  bool well_formed = true;
  // For every graphics column that fired a pin (counted in 1/360 inch from
  // the left, characters at 10 to the inch), the rows of its dots in units
  // below the start, up to three inches.
  std::map<int, Rows> dots;
  // The rows where characters other than spaces were printed.
  std::set<int> text_rows;
};

// A 9-pin printer takes ESC "L" (8 dots, pins 3/216 inch apart, a byte per
// column of 1/120 inch); a 24-pin one ESC "*" 40 (24 dots, pins 1/180 inch
// apart, three bytes per column of 1/360 inch, the first for the top 8
// pins). A label has a cell of 21 9-pin columns per command; anything
// else, or a command cut short, is not well formed.
PaperMotion Follow(std::string_view stream, PrinterKind kind) {
  const bool nine = kind == kNine;
  PaperMotion motion;
  motion.inch = nine ? 216 : 180;
  motion.spacing = motion.inch / 6;
  int column = 0;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(stream[i]); };
  for (std::size_t i = 0; i < stream.size();) {
    const std::size_t left = stream.size() - i;
    const char command = left >= 2 && byte(i) == 27 ? stream[i + 1] : '\0';
    if (command == '3' && left >= 3) {
      motion.spacing = byte(i + 2);
      i += 3;
    } else if (command == 'J' && left >= 3) {
      motion.feed += byte(i + 2);
      i += 3;
    } else if (command == (nine ? 'L' : '*')) {
      const std::size_t head = nine ? 4 : 5;
      const std::size_t per_column = nine ? 1 : 3;
      const std::size_t pin_pitch = nine ? 3 : 1;
      const int width = nine ? 3 : 1;  // of a column, in 1/360 inch
      const std::size_t columns = left < head ? 0 : byte(i + head - 2) + 256u * byte(i + head - 1);
      if (columns != (nine ? 21u : 63u) || (!nine && byte(i + 2) != 40) ||
          left < head + columns * per_column) {
        motion.well_formed = false;
        break;
      }
      for (std::size_t c = 0; c < columns; ++c, column += width) {
        Rows rows;
        for (std::size_t pin = 0; pin < 8 * per_column; ++pin) {
          if (byte(i + head + c * per_column + pin / 8) & (0x80 >> (pin % 8))) {
            rows.set(static_cast<std::size_t>(motion.feed) + pin * pin_pitch);
          }
        }
        if (rows.any()) motion.dots[column] |= rows;
      }
      ++motion.cells;
      i += head + columns * per_column;
    } else if (byte(i) == 27) {
      motion.well_formed = false;
      ++i;
    } else {
      if (byte(i) == 10) motion.feed += motion.spacing;
      if (byte(i) == 13) column = 0;
      if (byte(i) >= 32) {
        if (byte(i) != ' ') motion.text_rows.insert(motion.feed);
        column += 36;
      }
      ++i;
    }
  }
  return motion;
}

// Within 1/60 inch of each other: a row in 1/180 inch and one in 1/216.
bool WithinOneSixtieth(int row_180, int row_216) { return std::abs(216 * row_180 - 180 * row_216) <= 648; }

// Texts of every length a label takes, 0 to 28, from the 43 data characters.
std::vector<std::string> TextsOfEveryLength() {
  const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= kMaxLabelText; ++length) {
    texts.push_back(characters.substr(length % 15, length));
  }
  return texts;
}

std::vector<std::string> Lines(const std::string& stream) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = stream.find(kLineEnd, start)) != std::string::npos; start = end + 2) {
    lines.push_back(stream.substr(start, end - start));
  }
  EXPECT_EQ(start, stream.size()) << "the stream does not end with a line end";
  return lines;
}

TEST(LabelLayout, WorkedExampleStockroomA1) {
  const std::string star = Cell("#....#..###..###..#");
  const std::string pass =
      std::string(13, ' ') + star + Cell("###..#..#....#..###") + Cell("###..#....#..#..###") + star;
  ASSERT_EQ(pass.size(), 113u);

  std::string expected = kSpacing2 + std::string(12, ' ') + "STOCKROOM" + kLineEnd;
  for (int i = 0; i < 15; ++i) expected += kLineEnd;
  for (int p = 1; p <= 8; ++p)
    expected += p % 2 == 1 ? pass + kLineEnd : pass + kFeed19 + kLineEnd + kLineEnd;
  expected += kSpacing2 + kLineEnd + kLineEnd;
  expected += std::string(13, ' ') + " " + "*A1*" + kLineEnd;

  EXPECT_TRUE(test::SameStream(expected, LabelStream("STOCKROOM", "A1")));
}

TEST(LabelLayout, MarginDependsOnTextLength) {
  // Index L: the whole margin for a text of L characters.
  const std::size_t kMargin[] = {5, 14, 13, 12, 11, 10, 9, 8, 8, 7, 6, 5, 5, 5};
  for (std::size_t length = 0; length < std::size(kMargin); ++length) {
    EXPECT_EQ(LabelMargin(length), std::string(kMargin[length], ' ')) << "L = " << length;
  }
  EXPECT_EQ(LabelMargin(28), std::string(5, ' '));
}

TEST(LabelLayout, EveryPassAndTheReadableLineStartAtTheMargin) {
  for (const std::string_view text : {"1234567", "12345678", "ABCDEFGHIJK", "ABCDEFGHIJKL"}) {
    SCOPED_TRACE(std::string(text));
    const std::vector<std::string> lines = Lines(LabelStream("", text));
    ASSERT_EQ(lines.size(), 31u);
    const std::string margin = LabelMargin(text.size());
    for (std::size_t i : {16u, 17u, 19u, 20u, 22u, 23u, 25u, 26u}) {
      EXPECT_EQ(lines[i].substr(0, margin.size() + 2), margin + "\x1B\x4C") << "line " << i;
    }
    EXPECT_EQ(lines[30], margin + EncodeCode39(text).ReadableIndent + "*" + std::string(text) + "*");
  }
}

TEST(LabelLayout, HeaderCentresTheNameInThirtyFourPositions) {
  struct Case {
    std::string name;
    std::size_t indent;
  };
  for (const Case& c : {Case{"", 17}, Case{"NAMES", 14}, Case{"WAREHOUSE NORTH BAY 1234", 5}}) {
    const std::string header = kSpacing2 + std::string(c.indent, ' ') + c.name + kLineEnd;
    EXPECT_EQ(LabelStream(c.name, "A1").substr(0, header.size()), header) << c.name;
  }
}

// The columns that fired a pin: the bars, column for column.
// The bars across a pass as the columns (in 1/360 inch) of their left and
// right edges: runs of columns side by side on a 9-pin printer (each 3
// wide), of every other column on a 24-pin one.
std::vector<std::pair<int, int>> Bars(const PaperMotion& motion, PrinterKind kind) {
  const int step = kind == kNine ? 3 : 2;
  const int width = kind == kNine ? 3 : 1;
  std::vector<std::pair<int, int>> bars;
  for (const auto& [column, rows] : motion.dots) {
    if (!bars.empty() && column == bars.back().second + step - width + 1) {
      bars.back().second = column + width - 1;
    } else {
      bars.emplace_back(column, column + width - 1);
    }
  }
  return bars;
}

// The rows of the highest and the lowest dot.
std::pair<int, int> TopAndBottomDot(const PaperMotion& motion) {
  Rows any;
  for (const auto& [column, rows] : motion.dots) any |= rows;
  int top = 0;
  while (top < static_cast<int>(any.size()) && !any[static_cast<std::size_t>(top)]) ++top;
  int bottom = static_cast<int>(any.size()) - 1;
  while (bottom >= 0 && !any[static_cast<std::size_t>(bottom)]) --bottom;
  return {top, bottom};
}

TEST(LabelLayout, EveryLabelWithItsAdvanceMovesThePaperOneInch) {
  struct Kind {
    PrinterKind kind;
    int label_feed;  // in the kind's units, an inch being `inch`
    int inch;
    int passes;
  };
  const Kind kinds[] = {{kNine, 138, 216, 8}, {kTwentyFour, 116, 180, 4}};
  std::vector<std::string> texts = TextsOfEveryLength();
  texts.push_back("A!B");  // a character without a pattern
  for (const Kind& k : kinds) {
    const std::string advance = test::AdvanceBytes(k.kind);
    for (const std::string& text : texts) {
      for (const std::string& name : {std::string(), std::string(24, 'N')}) {
        SCOPED_TRACE(std::to_string(k.inch) + " to the inch, text '" + text + "', name of " +
                     std::to_string(name.size()));
        const PaperMotion label = Follow(LabelStream(name, text, k.kind), k.kind);
        EXPECT_TRUE(label.well_formed);
        EXPECT_EQ(label.feed, k.label_feed);
        EXPECT_EQ(label.spacing, 2);
        EXPECT_EQ(label.cells, k.passes * static_cast<int>(text.size() + 2));
        EXPECT_EQ(Follow(LabelStream(name, text, k.kind) + advance, k.kind).feed, k.inch);

        // Two labels of each job: two inches, each label's dots inside its own.
        const PaperMotion typed = Follow(test::TypedJobBytes(name, {text, text}, k.kind), k.kind);
        const PaperMotion series = Follow(test::SeriesJobBytes(name, {text, text}, k.kind), k.kind);
        EXPECT_EQ(typed.feed, 2 * k.inch);
        EXPECT_EQ(series.feed, 2 * k.inch);
        EXPECT_EQ(typed.spacing, 2);
        const auto [top, bottom] = TopAndBottomDot(label);
        EXPECT_GE(top, 0);
        EXPECT_LT(bottom, k.inch);
        std::map<int, Rows> two_labels = label.dots;
        for (auto& [column, rows] : two_labels) rows |= rows << static_cast<std::size_t>(k.inch);
        EXPECT_EQ(typed.dots, two_labels);
        EXPECT_EQ(series.dots, two_labels);
      }
    }
  }
}

TEST(LabelLayout, WorkedExampleStockroomA1OnTwentyFourPins) {
  const std::string star = Cell24("#....#..###..###..#");
  const std::string pass =
      std::string(13, ' ') + star + Cell24("###..#..#....#..###") + Cell24("###..#....#..#..###") + star;
  ASSERT_EQ(pass.size(), 13u + 4 * (5 + 63 * 3));

  std::string expected = kSpacing2 + std::string(12, ' ') + "STOCKROOM" + kLineEnd;
  for (int i = 0; i < 12; ++i) expected += kLineEnd;
  expected += kSpacing20 + pass + kLineEnd;
  for (int p = 2; p <= 4; ++p) expected += pass + kLineEnd;
  expected += kSpacing2 + kLineEnd + kLineEnd + kLineEnd + kLineEnd;
  expected += std::string(13, ' ') + " " + "*A1*" + kLineEnd;

  EXPECT_TRUE(test::SameStream(expected, LabelStream("STOCKROOM", "A1", kTwentyFour)));
}

// The 24-pin label is the 9-pin one drawn with the other head: the same
// bars, solid, over the same band, the same lines where the 9-pin label has
// them (each within 1/60 inch).
TEST(LabelLayout, TwentyFourPinLabelPutsEveryPartWhereTheNinePinLabelHasIt) {
  for (const std::string& text : TextsOfEveryLength()) {
    SCOPED_TRACE("text '" + text + "'");
    const std::string nine_stream = LabelStream("STOCKROOM", text, kNine);
    const std::string stream = LabelStream("STOCKROOM", text, kTwentyFour);
    const PaperMotion nine = Follow(nine_stream, kNine);
    const PaperMotion motion = Follow(stream, kTwentyFour);
    ASSERT_TRUE(motion.well_formed);
    ASSERT_FALSE(motion.dots.empty());

    // The same bars, edge for edge, and never two dots side by side.
    EXPECT_EQ(Bars(motion, kTwentyFour), Bars(nine, kNine));
    for (const auto& [column, rows] : motion.dots) EXPECT_EQ(motion.dots.count(column + 1), 0u) << column;
    const auto [top, bottom] = TopAndBottomDot(motion);
    Rows solid;
    for (int row = top; row <= bottom; ++row) solid.set(static_cast<std::size_t>(row));
    for (const auto& [column, rows] : motion.dots) EXPECT_EQ(rows, solid) << "column " << column;

    const auto [nine_top, nine_bottom] = TopAndBottomDot(nine);
    EXPECT_TRUE(WithinOneSixtieth(top, nine_top)) << top << "/180 against " << nine_top << "/216";
    EXPECT_TRUE(WithinOneSixtieth(bottom, nine_bottom)) << bottom << "/180 against " << nine_bottom << "/216";

    // The name on the top line, the readable line under the bars.
    ASSERT_EQ(motion.text_rows.size(), 2u);
    EXPECT_EQ(*motion.text_rows.begin(), 0);
    const int readable = *motion.text_rows.rbegin();
    const int nine_readable = *nine.text_rows.rbegin();
    EXPECT_GT(readable, bottom);
    EXPECT_TRUE(WithinOneSixtieth(readable, nine_readable))
        << readable << "/180 against " << nine_readable << "/216";
    EXPECT_EQ(Lines(stream).front(), Lines(nine_stream).front());
    EXPECT_EQ(Lines(stream).back(), Lines(nine_stream).back());
  }
}

TEST(LabelLayout, ATypedRowSendsEachWriteAsOneWriteOperation) {
  for (const PrinterKind kind : {kNine, kTwentyFour}) {
    ScriptedPort port;
    test::RecordingWatch watch;
    PrinterChannel printer(port, watch);
    LabelSetup setup;
    setup.kind = kind;
    const std::string_view texts[] = {"PART-0042"};
    PrintTypedRow(printer, setup, "STOCKROOM", texts, 0);
    const std::vector<std::string> writes = test::LabelWrites("STOCKROOM", "PART-0042", kind);
    const std::size_t advance = LanguageFor(kind).RowAdvance(LabelStock{}, 0, LabelJobKind::kTyped).size();
    EXPECT_EQ(watch.writes, static_cast<int>(writes.size() + advance));
    EXPECT_TRUE(test::SameStream(test::TypedJobBytes("STOCKROOM", {"PART-0042"}, kind),
                                 std::string(port.bytes.begin(), port.bytes.end())));
    // A job stops only between writes: none ends inside a command.
    for (const std::string& write : writes) {
      EXPECT_TRUE(write.ends_with(kLineEnd)) << write;
      EXPECT_TRUE(Follow(write, kind).well_formed) << write;
    }
  }
}

// The margin goes by the characters the bars carry, and a readable line
// shorter than the symbol is centred under it.
TEST(LabelLayout, ACheckCharacterOrFullAsciiPairsWidenTheSymbolNotItsPlace) {
  struct Case {
    std::string_view text;
    Code39Options code39;
    std::string_view plain_twin;  // the plain text whose bars are the same
    std::string readable_line;
  };
  const Case cases[] = {
      {"CODE39", {CheckDigit::kVisible, false}, "CODE39W", LabelMargin(7) + "    *CODE39W*\r\n"},
      {"CODE39", {CheckDigit::kHidden, false}, "CODE39W", LabelMargin(7) + "    *CODE39*\r\n"},
      // Seven symbol characters: the indent of 3, and one more for the two
      // characters the readable line lacks.
      {"a_1", {CheckDigit::kNone, true}, "+A%O1", LabelMargin(5) + "    *a_1*\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    for (const PrinterKind kind : {kNine, kTwentyFour}) {
      const std::vector<std::string> writes = test::LabelWrites("BIN", std::string(c.text), kind, c.code39);
      const std::vector<std::string> twin = test::LabelWrites("BIN", std::string(c.plain_twin), kind);
      ASSERT_EQ(writes.size(), twin.size());
      // Everything but the readable line is the plain twin's.
      EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.end() - 1),
                std::vector<std::string>(twin.begin(), twin.end() - 1));
      EXPECT_EQ(writes.back(), c.readable_line);
    }
  }
}

}  // namespace
}  // namespace sw
