// A symbology the printers have never heard of reaches every printer
// language through its modules alone: the dot-matrix languages draw each
// symbol character as one graphics command at the module the symbology
// asks of their head, and ZPL draws its bars as boxes.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "label/label_drawing.h"
#include "label/printer_language.h"
#include "stub_symbology.h"

namespace sw {
namespace {

std::string Joined(const PrinterWrites& writes) {
  std::string bytes;
  for (const std::string& write : writes) bytes += write;
  return bytes;
}

std::string Repeated(std::size_t count, char byte) { return std::string(count, byte); }

// Columns of a 24-pin bar: every other one fired from its left edge.
std::string Bar24(std::size_t columns) {
  std::string bytes;
  for (std::size_t c = 0; c < columns; ++c) bytes += c % 2 == 0 ? Repeated(3, '\xFF') : Repeated(3, '\0');
  return bytes;
}

// "09": start {2, 1}, "0" {1, 1}, "9" {1, 10}, stop {2}.
LabelDrawing StubLabel() {
  LabelSetup setup;
  setup.symbology = &StubSymbology();
  return DrawLabel("N", "09", setup);
}

TEST(SymbologySeam, DotMatrixLanguagesDrawEachCharacterAtTheModuleOfTheirHead) {
  const LabelDrawing label = StubLabel();
  EXPECT_EQ(label.readable.text, "<09>");
  EXPECT_EQ(label.bars.symbol.length, 2u);

  // 9-pin, 120 columns an inch: a module is 2 columns, a bar 1 narrower,
  // a space 1 wider.
  const std::string nine = Joined(LanguageFor(PrinterKind::kNinePin).Row(LabelSetup{}, {{label}, 0}));
  const std::string nine_cells = std::string("\x1BL\x06\x00", 4) + Repeated(3, '\xFF') + Repeated(3, '\0') +
                                 std::string("\x1BL\x04\x00", 4) + Repeated(1, '\xFF') + Repeated(3, '\0') +
                                 std::string("\x1BL\x16\x00", 4) + Repeated(1, '\xFF') + Repeated(21, '\0') +
                                 std::string("\x1BL\x03\x00", 4) + Repeated(3, '\xFF');
  EXPECT_NE(nine.find(nine_cells), std::string::npos);

  // 24-pin, 360 columns an inch: a module is 6 columns.
  const std::string twenty_four = Joined(LanguageFor(PrinterKind::kTwentyFourPin).Row(LabelSetup{}, {{label}, 0}));
  const std::string start_cell = std::string("\x1B*\x28\x12\x00", 5) + Bar24(11) + Repeated(3 * 7, '\0');
  const std::string stop_cell = std::string("\x1B*\x28\x0B\x00", 5) + Bar24(11);
  EXPECT_NE(twenty_four.find(start_cell), std::string::npos);
  EXPECT_NE(twenty_four.find(stop_cell), std::string::npos);
}

TEST(SymbologySeam, ZplDrawsTheBarsOfASymbologyItHasNoCommandForAsBoxes) {
  const std::string format = Joined(LanguageFor(PrinterKind::kZpl203).Row(LabelSetup{}, {{StubLabel()}, 0}));
  // At 203 dpi a module is 2 dots; the bars stand 0, 6, 10 and 32 dots from
  // the first one's left edge.
  const std::regex box(R"(\^FO(\d+),(\d+)\^GB(\d+),(\d+),(\d+)\^FS)");
  std::vector<int> lefts;
  std::vector<int> widths;
  for (auto it = std::sregex_iterator(format.begin(), format.end(), box); it != std::sregex_iterator(); ++it) {
    lefts.push_back(std::stoi((*it)[1]));
    widths.push_back(std::stoi((*it)[3]));
    EXPECT_EQ((*it)[3], (*it)[5]) << "a bar is a filled box";
  }
  ASSERT_EQ(lefts.size(), 4u) << format;
  EXPECT_EQ(widths, (std::vector<int>{4, 2, 2, 4}));
  EXPECT_EQ((std::vector<int>{0, lefts[1] - lefts[0], lefts[2] - lefts[0], lefts[3] - lefts[0]}),
            (std::vector<int>{0, 6, 10, 32}));
  EXPECT_EQ(format.find("^B3"), std::string::npos);
}

}  // namespace
}  // namespace sw
