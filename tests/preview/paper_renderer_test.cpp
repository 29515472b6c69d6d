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

#include "label_streams.h"
#include "preview/stream_interpreter.h"

namespace sw::preview {
namespace {

constexpr int kDpi = 300;

bool Ink(const GreyImage& image, int x, int y) { return image.At(x, y) < 128; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempPath(const std::string& name) { return testing::TempDir() + "paper_renderer_" + name; }

// The extent of the ink around a pixel corner, along its row and column.
struct InkSpan {
  int left, right, top, bottom;
};
InkSpan InkAround(const GreyImage& image, int x, int y) {
  InkSpan span{x, x - 1, y, y - 1};
  while (Ink(image, span.left - 1, y)) --span.left;
  while (Ink(image, span.right + 1, y)) ++span.right;
  while (Ink(image, x, span.top - 1)) --span.top;
  while (Ink(image, x, span.bottom + 1)) ++span.bottom;
  return span;
}

TEST(PaperRenderer, ADotIsAsWideAsItsHeadsPinOnItsGridPoint) {
  struct Case {
    const char* name;
    PinKind pins;
    int dpi;
    Dot dot;  // one inch across, half an inch down
    int fewest_pixels, most_pixels;
  };
  const Case cases[] = {
      // 0.3 mm is 3.5 pixels at 300 dpi.
      {"9-pin, 0.3 mm", PinKind::kNine, 300, {120, 108}, 3, 4},
      // 0.2 mm is 2.4 pixels at 300 dpi and 4.7 at 600, where 0.3 mm would be 7.1.
      {"24-pin, 0.2 mm", PinKind::kTwentyFour, 300, {720, 90}, 2, 3},
      {"24-pin, 0.2 mm at 600 dpi", PinKind::kTwentyFour, 600, {720, 90}, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paper paper;
    paper.pins = c.pins;
    paper.dots = {c.dot};
    const GreyImage image = RenderBand(paper, c.dpi, 0, HeadFor(c.pins).steps_per_inch);
    ASSERT_EQ(image.width, 8 * c.dpi);
    ASSERT_EQ(image.height, c.dpi);
    // Centred on the corner between pixels dpi - 1 and dpi (and rows
    // dpi / 2 - 1 and dpi / 2).
    const InkSpan span = InkAround(image, c.dpi, c.dpi / 2);
    EXPECT_GE(span.right - span.left + 1, c.fewest_pixels);
    EXPECT_LE(span.right - span.left + 1, c.most_pixels);
    EXPECT_EQ(span.left + span.right, 2 * c.dpi - 1);
    EXPECT_GE(span.bottom - span.top + 1, c.fewest_pixels);
    EXPECT_LE(span.bottom - span.top + 1, c.most_pixels);
    EXPECT_EQ(span.top + span.bottom, c.dpi - 1);
  }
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

TEST(PaperRenderer, TwentyFourDotsMakeASolidColumnAndEightDotsADottedOne) {
  // 24-dot graphics: 24 pins 1/180 inch apart. 8-dot graphics on a 24-pin
  // printer: 8 pins 1/60 inch apart, 0.42 mm, with dots of 0.2 mm between.
  Paper paper;
  paper.pins = PinKind::kTwentyFour;
  for (int pin = 0; pin < 24; ++pin) paper.dots.push_back({720, 36 + pin});
  for (int pin = 0; pin < 8; ++pin) paper.dots.push_back({1440, 36 + 3 * pin});
  const GreyImage image = RenderBand(paper, kDpi, 0, 180);
  const int first = 36 * kDpi / 180;        // row 60
  const int last = (36 + 23) * kDpi / 180;  // row 98
  for (int y = first; y <= last; ++y) EXPECT_TRUE(Ink(image, 300, y)) << "gap at row " << y;
  EXPECT_FALSE(Ink(image, 300, first - 3));
  EXPECT_FALSE(Ink(image, 300, last + 3));
  // Halfway between two 8-dot pins, 1/120 inch below the first.
  for (int pin = 0; pin < 7; ++pin) {
    const int between = (36 + 3 * pin) * kDpi / 180 + kDpi / 120;
    EXPECT_FALSE(Ink(image, 600, between)) << "no gap below pin " << pin;
    EXPECT_TRUE(Ink(image, 600, (36 + 3 * pin) * kDpi / 180)) << "no dot for pin " << pin;
  }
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

TEST(PaperRenderer, A24PinPaperHasItsLinesAndInchesEvery180Steps) {
  Paper paper;
  paper.pins = PinKind::kTwentyFour;
  paper.feed = 2 * 180;
  EXPECT_EQ(PaperInches(paper), 2);
  paper.feed = 2 * 180 + 1;
  EXPECT_EQ(PaperInches(paper), 3);

  const GreyImage image = RenderBand(paper, 100, 0, 2 * 180);
  ASSERT_EQ(image.height, 200);
  for (const int row : {0, 100}) EXPECT_LT(image.At(400, row), 240) << row;
  for (const int row : {1, 50, 99, 101, 199}) EXPECT_EQ(image.At(400, row), 255) << row;

  std::vector<int> reported;
  std::string error;
  const std::string path = TempPath("strip24.pdf");
  ASSERT_TRUE(WritePdf(
      paper, path, [&](int done, int) { reported.push_back(done); }, error))
      << error;
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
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

// FNV-1a over the pixels: a fingerprint of a whole picture.
std::uint64_t Fingerprint(const GreyImage& image) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const std::uint8_t pixel : image.pixels) hash = (hash ^ pixel) * 0x100000001b3u;
  return hash;
}

TEST(PaperRenderer, ANinePinLabelIsDrawnPixelForPixelAsBeforeThereWere24PinStreams) {
  // The fingerprints were taken from the drawing of 9-pin streams as it was
  // before 24-pin ones were read; they change only when the picture of a
  // 9-pin label does (or the cairo that rasterises it does).
  const std::string bytes = test::TypedJobBytes("STOCKROOM", {"A1", "$/+%"});
  const ParseResult parsed = ParsePrinterStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_FALSE(parsed.error);
  EXPECT_EQ(Fingerprint(RenderBand(parsed.paper, 300, 0, 2 * 216)), 0x7d63f9fff68225cbu);
  EXPECT_EQ(Fingerprint(RenderBand(parsed.paper, 150, 216, 216)), 0xbcc48d9fc69c4d66u);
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
