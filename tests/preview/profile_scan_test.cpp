// Profiles from end to end, proved as a user would: the real program reads
// printers.conf from a temporary XDG_CONFIG_HOME and prints from the
// command line and the menu into capture files; the preview cuts each
// capture into the labels of the profile's stock, and every label is where
// its row and column say and its symbol decodes to its text.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "menu_driver.h"
#include "preview/label_sheet.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "profiles/printer_profiles.h"
#include "pty_session.h"

namespace sw::preview {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 300;

const std::vector<std::string> kTexts = {"A1", "PART-7", "Z9"};

std::string ProfilesText(const fs::path& dir) {
  return "[tall]\ntarget = " + (dir / "tall.prn").string() +
         "\nkind = 24-pin\nstock = 4in x 1.5in\n"
         "[metric]\ntarget = " +
         (dir / "metric.prn").string() +
         "\nstock = 3.5in x 25mm\ntop = 1mm\n"
         "[pair]\ntarget = " +
         (dir / "pair.prn").string() + "\nstock = 3.5in x 1in\nacross = 2\ncolumn-pitch = 3.75in\nleft = 2mm\n";
}

std::vector<std::string> Decode(const GreyImage& image) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
  if (!result.isValid()) return {};
  return {result.text()};
}

class ProfileScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-profile-scan-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "config" / "stripewright");
    // The stock each profile prints on, as the program reads it.
    std::ofstream(dir_ / "config" / "stripewright" / "printers.conf") << ProfilesText(dir_);
    environment_ = {{"XDG_CONFIG_HOME", (dir_ / "config").string()},
                    {"STRIPEWRIGHT_PRINTER", std::nullopt},
                    {"STRIPEWRIGHT_PINS", std::nullopt}};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every label of the capture in its place, decoding to its text; the
  // labels of the last row past the texts blank.
  void ExpectLabelsScan(const std::string& name) {
    const PrinterProfiles profiles = ProfilesFromFiles(
        {"printers.conf", "none"}, ReadIniText(ProfilesText(dir_)), IniFile{});
    ASSERT_EQ(profiles.fault, "");
    const PrinterProfile& profile = *profiles.Find(name);
    std::ifstream in(dir_ / (name + ".prn"), std::ios::binary);
    const std::vector<std::uint8_t> stream{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const PinKind pins = profile.setup.kind == PrinterKind::kTwentyFourPin ? PinKind::kTwentyFour : PinKind::kNine;
    const ParseResult parsed = ParsePrinterStream(stream, pins);
    ASSERT_FALSE(parsed.error) << parsed.error->message;

    const LabelStock& stock = profile.setup.stock;
    const std::vector<LabelSheet> labels = SplitIntoLabels(parsed.paper, stock);
    const std::size_t across = static_cast<std::size_t>(stock.across);
    ASSERT_EQ(labels.size(), (kTexts.size() + across - 1) / across * across);
    const StockGeometry geometry = GeometryOf(stock, HeadFor(pins));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      SCOPED_TRACE(name + " label " + std::to_string(i + 1));
      const LabelSheet& label = labels[i];
      if (i >= kTexts.size()) {
        EXPECT_TRUE(label.dots.empty() && label.lines.empty());
        continue;
      }
      EXPECT_EQ(LineTexts(label), (std::vector<std::string>{"BIN", "*" + kTexts[i] + "*"}));
      // The label alone, its own row high, so that its neighbour's bars are not in the picture.
      Paper alone;
      alone.pins = pins;
      alone.dots = label.dots;
      const int row = static_cast<int>(i / across);
      EXPECT_EQ(Decode(RenderBand(alone, kDpi, 0, geometry.RowTop(row + 1) - geometry.RowTop(row))),
                std::vector<std::string>{kTexts[i]});
    }
  }

  fs::path dir_;
  test::EnvironmentChanges environment_;
};

TEST_F(ProfileScanTest, TheCommandLinePrintsEachProfilesStock) {
  for (const char* name : {"tall", "metric", "pair"}) {
    test::ChildProcess::Options options;
    options.environment = environment_;
    options.input = kTexts[0] + "\n" + kTexts[1] + "\n" + kTexts[2] + "\n";
    test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--name", "BIN", "-P", name}, options);
    const std::optional<int> status = child.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(test::ExitStatus(*status), 0) << child.Errors();
    ExpectLabelsScan(name);
  }
}

TEST_F(ProfileScanTest, TheMenuPrintsTheStockOfTheProfileItWasStartedWith) {
  test::PtySession::Options options;
  for (const auto& [name, value] : environment_) options.environment[name] = value;
  test::PtySession menu({STRIPEWRIGHT_BINARY, "-P", "pair"}, options);
  ASSERT_TRUE(menu.WaitFor(test::MenuShown)) << menu.Dump();
  test::StartLabelJob(menu, '2', "BIN");
  ASSERT_TRUE(menu.WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << menu.Dump();
  menu.Send(kTexts[0] + "\r" + kTexts[1] + "\r" + kTexts[2] + "\rQUIT\r");
  test::EndProgram(menu);
  ExpectLabelsScan("pair");
}

}  // namespace
}  // namespace sw::preview
