// The label stock on the preview's paper: labels cut at any pitch and in
// columns, their outlines drawn, and the preview's profile and stock options.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "label_streams.h"
#include "preview/label_sheet.h"
#include "preview/paper_renderer.h"
#include "preview/preview_command.h"
#include "preview/stream_interpreter.h"

namespace sw::preview {
namespace {

constexpr std::int64_t kInch = kNanometresPerInch;
constexpr std::int64_t kMm = kNanometresPerMillimetre;

// 25 mm is 212.6 steps of a 9-pin printer: rows start on the nearest step.
const LabelStock k25mm{.width_nm = 7 * kInch / 2, .pitch_nm = 25 * kMm};
// Two labels of 3.9 inches side by side, 4 inches apart.
const LabelStock kTwoAcross{.width_nm = 39 * kInch / 10, .pitch_nm = kInch, .across = 2, .column_pitch_nm = 4 * kInch};

TEST(StockOutline, LabelsAreCutAtTheNearestStepToEachPitchAndInColumns) {
  Paper paper;
  paper.feed = 100 * 2126 / 10;  // a hundred labels of 25 mm
  paper.dots = {{5, 212}, {5, 213}, {5, 99 * 2126 / 10 + 1}};
  const std::vector<LabelSheet> rows = SplitIntoLabels(paper, k25mm);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[1].top, 213);  // 212.6
  EXPECT_EQ(rows[99].top, 21047);  // 99 x 212.6 = 21047.4: no drift after 99 labels
  EXPECT_EQ(rows[0].dots, (std::vector<Dot>{{5, 212}}));
  EXPECT_EQ(rows[1].dots, (std::vector<Dot>{{5, 0}}));

  paper = {};
  paper.feed = 2 * 216;
  // 4 inches is 480 columns: a dot at 479 is the first label's, at 480
  // and beyond the 8 inches of two labels the second's.
  paper.dots = {{479, 0}, {480, 10}, {990, 216}};
  paper.text = {{500, 216, "B"}, {0, 216, "A"}};
  const std::vector<LabelSheet> labels = SplitIntoLabels(paper, kTwoAcross);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[1].left, 480);
  EXPECT_EQ(labels[0].dots, (std::vector<Dot>{{479, 0}}));
  EXPECT_EQ(labels[1].dots, (std::vector<Dot>{{0, 10}}));
  EXPECT_EQ(labels[3].dots, (std::vector<Dot>{{510, 0}}));
  EXPECT_EQ(LineTexts(labels[2]), std::vector<std::string>{"A"});
  EXPECT_EQ(labels[3].lines, (std::vector<TextRun>{{20, 0, "B"}}));
}

TEST(StockOutline, OutlinesMarkEachRowAndOnMultiAcrossStockEachLabelsEdges) {
  Paper paper;
  paper.feed = 2 * 216;
  const auto faint = [](const GreyImage& image, int x, int y) { return image.At(x, y) < 240; };
  // At 100 dpi: a row every 25 mm (98.4 pixels), none at the inch.
  const GreyImage rows = RenderBand(paper, 100, 0, 2 * 216, k25mm);
  EXPECT_TRUE(faint(rows, 400, 98));
  EXPECT_FALSE(faint(rows, 400, 100));
  EXPECT_FALSE(faint(rows, 350, 50));  // one across: no edge down the label

  const GreyImage columns = RenderBand(paper, 100, 0, 2 * 216, kTwoAcross);
  for (const int x : {0, 390, 400, 790}) EXPECT_TRUE(faint(columns, x, 50)) << x;
  for (const int x : {200, 395, 600, 795}) EXPECT_FALSE(faint(columns, x, 50)) << x;
  EXPECT_TRUE(faint(columns, 600, 100));
}

TEST(StockOutline, APdfHasAPagePerRowOfLabelsAndThePngHoldsTheLastRowWhole) {
  Paper paper;
  paper.feed = 3 * 324;  // three labels of 1.5 inches
  const LabelStock tall{.width_nm = 4 * kInch, .pitch_nm = 3 * kInch / 2};
  EXPECT_EQ(PaperInches(paper, tall), 5);  // 4.5 inches of labels
  paper.feed = 3 * 324 + 1;
  EXPECT_EQ(PaperInches(paper, tall), 6);

  const std::string path = testing::TempDir() + "stock_outline.pdf";
  std::string error;
  std::vector<int> pages;
  ASSERT_TRUE(WritePdf(paper, path, [&](int done, int) { pages.push_back(done); }, error, tall)) << error;
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4}));
  std::ifstream in(path, std::ios::binary);
  const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 576 108 ]"), std::string::npos);
  std::filesystem::remove(path);
}

TEST(StockOutline, ThePreviewTakesTheProfilesStockAndKindAndTheOptionsOverThem) {
  const ProfileFiles files{"/home/u/.config/stripewright/printers.conf", "/etc/stripewright/printers.conf"};
  const PrinterProfiles profiles = ProfilesFromFiles(
      files, ReadIniText("[dock]\nkind = 24-pin\nstock = 4in x 1.5in\n"), IniFile{});
  const std::string stream_path = testing::TempDir() + "stock_outline.prn";
  const std::string bytes = test::TypedJobBytes("BIN", {"A1"}, PrinterKind::kTwentyFourPin);
  std::ofstream(stream_path, std::ios::binary) << bytes;
  const std::string out = testing::TempDir() + "stock_outline.png";
  const auto run = [&](std::vector<std::string> args, const char* variable = nullptr) {
    args.insert(args.begin(), {stream_path, "-o", out, "--dpi", "20"});
    std::ostringstream output, errors;
    const int status = RunPreview(args, 0, output, errors, false, profiles, variable);
    return std::pair(status, errors.str());
  };
  const auto height = [&] {
    std::ifstream in(out, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return static_cast<unsigned char>(png[22]) * 256 + static_cast<unsigned char>(png[23]);
  };
  // The 24-pin stream is read as 24-pin because the profile says so, and
  // its 1 inch lies on one label of 1.5 inches: a strip of 2 inches.
  EXPECT_EQ(run({"-P", "dock"}).first, 0);
  EXPECT_EQ(height(), 2 * 20);
  EXPECT_EQ(run({}, "dock").first, 0);
  EXPECT_EQ(height(), 2 * 20);
  EXPECT_EQ(run({"--profile=dock", "--stock", "4in x 3in"}).first, 0);
  EXPECT_EQ(height(), 3 * 20);
  // --pins over the profile's kind: a 24-pin stream on a 9-pin printer is refused.
  EXPECT_EQ(run({"-P", "dock", "--pins", "9"}).first, kExitRefused);
  EXPECT_EQ(run({"-P", "attic"}), std::pair(kExitUsage, std::string("stripewright-preview: --profile names no "
                                                                     "profile 'attic'; the profiles are dock\n")));
  EXPECT_EQ(run({"--stock", "4in"}).first, kExitUsage);
  EXPECT_EQ(run({"--across", "5"}).first, kExitUsage);
  EXPECT_EQ(run({"--left", "2"}).first, kExitUsage);
  std::filesystem::remove(stream_path);
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace sw::preview
