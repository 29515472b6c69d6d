#include "label/label_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label/code39.h"
#include "label/printer_channel.h"
#include "recording_watch.h"
#include "scripted_port.h"
#include "stream_description.h"

namespace sw {
namespace {

const std::string kSpacing2{"\x1B\x33\x02", 3};
const std::string kFeed19{"\x1B\x4A\x13", 3};
const std::string kLineEnd = "\r\n";

// The label's bytes as the printer receives them: its writes one after another.
std::string LabelStream(std::string_view name, std::string_view text) {
  std::string stream;
  for (const std::string& write : LayOutLabel(name, text)) stream += write;
  return stream;
}

// One cell: ESC "L" 21 0, the 19 columns drawn as '#' (FF) and '.' (00), the
// two-column gap.
std::string Cell(std::string_view art) {
  std::string cell{"\x1B\x4C\x15\x00", 4};
  for (const char c : art) cell += c == '#' ? '\xFF' : '\0';
  cell += std::string(2, '\0');
  return cell;
}

// The stream as a printer takes it: paper moved in 1/216 inch, starting from
// the power-on spacing of 36/216, and the graphics cells seen.
struct PaperMotion {
  int feed = 0;
  int spacing = 36;
  int cells = 0;
  bool well_formed = true;
};

PaperMotion Follow(std::string_view stream) {
  PaperMotion motion;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(stream[i]); };
  for (std::size_t i = 0; i < stream.size();) {
    if (byte(i) == 27 && i + 2 < stream.size() && stream[i + 1] == '3') {
      motion.spacing = byte(i + 2);
      i += 3;
    } else if (byte(i) == 27 && i + 2 < stream.size() && stream[i + 1] == 'J') {
      motion.feed += byte(i + 2);
      i += 3;
    } else if (byte(i) == 27 && i + 3 < stream.size() && stream[i + 1] == 'L') {
      const std::size_t columns = byte(i + 2) + 256u * byte(i + 3);
      if (columns != 21 || i + 4 + columns > stream.size()) motion.well_formed = false;
      ++motion.cells;
      i += 4 + columns;
    } else if (byte(i) == 27) {
      motion.well_formed = false;
      ++i;
    } else {
      if (byte(i) == 10) motion.feed += motion.spacing;
      ++i;
    }
  }
  return motion;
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
    EXPECT_EQ(LabelHeader(c.name), kSpacing2 + std::string(c.indent, ' ') + c.name + kLineEnd) << c.name;
  }
}

TEST(LabelLayout, EveryLabelMovesThePaper138Of216Inch) {
  const std::string long_name(24, 'N');
  for (const std::string_view text :
       {"", "7", "A1", "ABCDEFGH", "ABCDEFGHIJKL", "A!B", "1234567890123456789012345678"}) {
    for (const std::string& name : {std::string(), long_name}) {
      SCOPED_TRACE("text '" + std::string(text) + "', name of " + std::to_string(name.size()));
      const PaperMotion motion = Follow(LabelStream(name, text));
      EXPECT_TRUE(motion.well_formed);
      EXPECT_EQ(motion.feed, 138);
      EXPECT_EQ(motion.spacing, 2);
      EXPECT_EQ(motion.cells, 8 * static_cast<int>(text.size() + 2));
    }
  }
}

TEST(LabelLayout, PrintLabelSendsEachWriteAsOneWriteOperation) {
  ScriptedPort port;
  test::RecordingWatch watch;
  PrinterChannel printer(port, watch);
  PrintLabel(printer, "STOCKROOM", "PART-0042");
  const std::vector<std::string> writes = LayOutLabel("STOCKROOM", "PART-0042");
  EXPECT_EQ(watch.writes, static_cast<int>(writes.size()));
  EXPECT_TRUE(test::SameStream(LabelStream("STOCKROOM", "PART-0042"),
                               std::string(port.bytes.begin(), port.bytes.end())));
  for (const std::string& write : writes) EXPECT_TRUE(write.ends_with(kLineEnd)) << write;
}

}  // namespace
}  // namespace sw
