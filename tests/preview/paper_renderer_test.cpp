// Drawing the paper: dot size and place, the solid bars the overlapping
// passes make, text cells, the inch lines, and the PNG and PDF files.

#include "preview/paper_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace sw::preview {
namespace {

constexpr int kDpi = 300;

bool Ink(const GreyImage& image, int x, int y) { return image.At(x, y) < 128; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempPath(const std::string& name) { return testing::TempDir() + "paper_renderer_" + name; }

TEST(PaperRenderer, ADotIsAboutAThirdOfAMillimetreAcrossOnItsGridPoint) {
  Paper paper;
  paper.dots = {{120, 108}};  // one inch across, half an inch down: pixel corner 300, 150
  const GreyImage image = RenderBand(paper, kDpi, 0, 216);
  ASSERT_EQ(image.width, 8 * kDpi);
  ASSERT_EQ(image.height, kDpi);

  int left = 300, right = 299, top = 150, bottom = 149;
  while (Ink(image, left - 1, 150)) --left;
  while (Ink(image, right + 1, 150)) ++right;
  while (Ink(image, 300, top - 1)) --top;
  while (Ink(image, 300, bottom + 1)) ++bottom;
  // 0.3 mm is 3.5 pixels at 300 dpi, centred on the corner between pixels
  // 299 and 300 (and rows 149 and 150).
  EXPECT_GE(right - left + 1, 3);
  EXPECT_LE(right - left + 1, 4);
  EXPECT_EQ(left + right, 599);
  EXPECT_GE(bottom - top + 1, 3);
  EXPECT_LE(bottom - top + 1, 4);
  EXPECT_EQ(top + bottom, 299);
}

TEST(PaperRenderer, PassesTwoStepsApartAndPairsTwentyFiveApartMakeASolidBar) {
  // One column fired by every pin in eight passes, as a label's bars are.
  Paper paper;
  for (const int pass : {0, 2, 25, 27, 50, 52, 75, 77}) {
    for (int pin = 0; pin < 8; ++pin) paper.dots.push_back({120, 40 + pass + pin * 3});
  }
  const GreyImage image = RenderBand(paper, kDpi, 0, 216);
  const int first = 40 * kDpi / 216;
  const int last = (40 + 77 + 21) * kDpi / 216;
  for (int y = first; y <= last; ++y) EXPECT_TRUE(Ink(image, 300, y)) << "gap at row " << y;
  EXPECT_FALSE(Ink(image, 300, first - 4));
  EXPECT_FALSE(Ink(image, 300, last + 4));
}

TEST(PaperRenderer, ACharacterFillsItsTenthOfAnInchWithItsTopOnTheLine) {
  Paper paper;
  paper.text = {{120, 108, "H"}};
  const GreyImage image = RenderBand(paper, kDpi, 0, 216);
  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!Ink(image, x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The cell is 30 pixels wide from column 300; the line is row 150, and a
  // capital is about 1/8 inch (37 pixels) tall.
  EXPECT_GE(left, 300);
  EXPECT_LT(right, 330);
  EXPECT_GE(right - left, 15);
  EXPECT_NEAR(top, 150, 1);
  EXPECT_NEAR(bottom - top, 37, 4);
}

TEST(PaperRenderer, AFaintLineMarksEveryInchFromTheFirstLine) {
  Paper paper;
  paper.feed = 2 * 216;
  const GreyImage image = RenderBand(paper, 100, 0, 2 * 216);
  for (const int row : {0, 100}) {
    EXPECT_GT(image.At(400, row), 150) << row;
    EXPECT_LT(image.At(400, row), 240) << row;
  }
  for (const int row : {1, 50, 99, 101, 199}) EXPECT_EQ(image.At(400, row), 255) << row;
}

TEST(PaperRenderer, PngCoversTheWholeInchesOfTheStreamAndReportsEachInch) {
  Paper paper;
  paper.feed = 2 * 216 + 1;  // a third label begun
  paper.dots = {{0, 3 * 216 - 1}};
  EXPECT_EQ(PaperInches(paper), 3);
  EXPECT_EQ(PaperInches(Paper{}), 1);

  std::vector<int> reported;
  std::string error;
  const std::string path = TempPath("strip.png");
  ASSERT_TRUE(WritePng(
      paper, path, 50, [&](int done, int total) { reported.push_back(done * 10 + total); }, error))
      << error;
  EXPECT_EQ(reported, (std::vector<int>{13, 23, 33}));

  const std::string png = ReadFile(path);
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{static_cast<std::uint8_t>(png[at])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(png[at + 1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(png[at + 2])} << 8) |
           static_cast<std::uint8_t>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 8u * 50);  // width
  EXPECT_EQ(be32(20), 3u * 50);  // height
}

TEST(PaperRenderer, PdfHasOnePagePerInchOfEightByOneInches) {
  Paper paper;
  paper.feed = 3 * 216;
  paper.dots = {{10, 10}, {10, 300}};
  paper.text = {{0, 500, "PAGE3"}};
  std::string error;
  const std::string path = TempPath("strip.pdf");
  ASSERT_TRUE(WritePdf(paper, path, nullptr, error)) << error;
  const std::string pdf = ReadFile(path);
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  const std::regex page(R"(/Type\s*/Page[^s])");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 3);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 576 72 ]"), std::string::npos);
}

TEST(PaperRenderer, AFileThatCannotBeWrittenIsReported) {
  Paper paper;
  paper.feed = 216;
  std::string error;
  EXPECT_FALSE(WritePng(paper, "/nonexistent-folder/x.png", 50, nullptr, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  // /dev/full takes the file open but refuses its bytes.
  EXPECT_FALSE(WritePng(paper, "/dev/full", 50, nullptr, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(WritePdf(paper, "/nonexistent-folder/x.pdf", nullptr, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace sw::preview
