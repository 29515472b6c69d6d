// Darker print on a dot-matrix printer, read back as the printer takes it:
// with print-density double every dot of the symbol is struck twice at the
// same place (the paper unmoved between the strikes), the passes go one
// way and the text lines in double-strike, and the label drawn from the
// stream is the one a normal label draws, and scans. A label cut short
// leaves the printer neither one-way nor in double-strike.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/label_job.h"
#include "label/dot_matrix_tracker.h"
#include "label/printer_language.h"
#include "label/printer_commands.h"
#include "label/qr_symbology.h"
#include "label/stock_placement.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "program_fixture.h"

namespace sw::preview {
namespace {

constexpr int kDpi = 300;
constexpr std::int64_t kInch = kNanometresPerInch;

struct Case {
  PrinterKind kind;
  PinKind pins;
  bool qr;
};
constexpr Case kCases[] = {{PrinterKind::kNinePin, PinKind::kNine, false},
                           {PrinterKind::kTwentyFourPin, PinKind::kTwentyFour, false},
                           {PrinterKind::kNinePin, PinKind::kNine, true},
                           {PrinterKind::kTwentyFourPin, PinKind::kTwentyFour, true}};

LabelJob Job(const Case& c, PrintDensity density) {
  LabelJob job;
  job.name = "STOCKROOM";
  job.texts = {"PART-0042", "A1"};
  job.setup.kind = c.kind;
  job.setup.print_density = density;
  if (c.qr) {
    job.setup.symbology = &QrSymbology();
    job.setup.stock.pitch_nm = 2 * kInch;
  }
  return job;
}

std::string Printed(const LabelJob& job) {
  EXPECT_EQ(CheckLabelJob(job, 1000).message, "");
  test::ScriptedProgram program;
  EXPECT_EQ(RunLabelJob(program.printer, job, {}).printed, job.Total());
  return program.Printed();
}

ParseResult Parsed(const std::string& stream, PinKind pins) {
  return ParsePrinterStream({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()}, pins);
}

std::vector<std::string> Decoded(const GreyImage& image, bool qr) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const auto format = qr ? ZXing::BarcodeFormat::QRCode : ZXing::BarcodeFormat::Code39;
  std::vector<std::string> texts;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(format))) {
    if (result.isValid()) texts.push_back(result.text());
  }
  return texts;
}

std::size_t Count(std::string_view stream, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = stream.find(what); at != std::string_view::npos; at = stream.find(what, at + 1)) ++count;
  return count;
}

TEST(PrintDensity, DoubleStrikesEveryDotTwiceWhereNormalStrikesItOnce) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(NameOf(c.kind)) + (c.qr ? " QR" : " Code 39"));
    const std::string normal = Printed(Job(c, PrintDensity::kNormal));
    const std::string twice = Printed(Job(c, PrintDensity::kDouble));
    const ParseResult once = Parsed(normal, c.pins);
    const ParseResult doubled = Parsed(twice, c.pins);
    ASSERT_FALSE(once.error) << once.error->message;
    ASSERT_FALSE(doubled.error) << "byte " << doubled.error->offset << ": " << doubled.error->message;

    // Each dot of the normal label twice, at the same place: the paper did
    // not move between the strikes. The text and the paper's motion are
    // the same.
    std::map<std::pair<int, int>, int> strikes;
    for (const Dot& dot : doubled.paper.dots) ++strikes[{dot.x, dot.y}];
    std::map<std::pair<int, int>, int> expected;
    for (const Dot& dot : once.paper.dots) expected[{dot.x, dot.y}] += 2;
    EXPECT_EQ(strikes, expected);
    EXPECT_EQ(doubled.paper.text, once.paper.text);
    EXPECT_EQ(doubled.paper.feed, once.paper.feed);

    // One way for each label's passes, set back after them; the name and
    // the readable line of each label in double-strike.
    EXPECT_EQ(Count(twice, kUnidirectionalOn), 2u);
    EXPECT_EQ(Count(twice, kUnidirectionalOff), 2u);
    EXPECT_EQ(Count(twice, kDoubleStrikeOn), 4u);
    EXPECT_EQ(Count(twice, kDoubleStrikeOff), 4u);
    EXPECT_LT(twice.find(kUnidirectionalOn), twice.find(c.pins == PinKind::kNine ? "\x1BL" : "\x1B*"));
    EXPECT_EQ(Count(normal, kUnidirectionalOn) + Count(normal, kDoubleStrikeOn), 0u);
  }
}

TEST(PrintDensity, TheDoubleLabelDrawsAsTheNormalOneAndScans) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(NameOf(c.kind)) + (c.qr ? " QR" : " Code 39"));
    const LabelJob job = Job(c, PrintDensity::kDouble);
    const ParseResult once = Parsed(Printed(Job(c, PrintDensity::kNormal)), c.pins);
    const ParseResult doubled = Parsed(Printed(job), c.pins);
    ASSERT_FALSE(once.error || doubled.error);
    const LabelStock& stock = job.setup.stock;
    const int pitch = static_cast<int>(NearestSteps(stock.pitch_nm, HeadFor(c.pins).steps_per_inch));
    for (std::size_t i = 0; i < job.texts.size(); ++i) {
      const int top = static_cast<int>(i) * pitch;
      const GreyImage normal_image = RenderBand(once.paper, kDpi, top, pitch, stock);
      const GreyImage double_image = RenderBand(doubled.paper, kDpi, top, pitch, stock);
      EXPECT_TRUE(double_image.pixels == normal_image.pixels) << "label " << i + 1;
      EXPECT_EQ(Decoded(double_image, c.qr), std::vector<std::string>{job.texts[i]});
    }
  }
}

// Cut anywhere in a double label, the completion finishes the command and
// sets the printer back to two-way draft printing where the label had
// changed it, so that a normal job after it prints as normal.
TEST(PrintDensity, ACutDoubleLabelLeavesThePrinterAsAJobFindsIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(NameOf(c.kind)) + (c.qr ? " QR" : " Code 39"));
    const std::string label = Printed(Job(c, PrintDensity::kDouble));
    const LabelGrid grid{.units_per_inch = LanguageFor(c.kind).PaperStepsPerInch(),
                         .pitch_nm = Job(c, PrintDensity::kDouble).setup.stock.pitch_nm};
    // About 150 places in each stream, at an odd stride so that they fall
    // on every kind of byte.
    const std::size_t every = label.size() / 150 | 1;
    for (std::size_t cut = 0; cut < label.size(); cut += every) {
      DotMatrixTracker tracker(grid);
      for (std::size_t i = 0; i < cut; ++i) tracker.Take(static_cast<std::uint8_t>(label[i]));
      const std::string finished = label.substr(0, cut) + tracker.Completion();
      // Read whole by the printer, and its modes as at the start.
      const ParseResult parsed = Parsed(finished, c.pins);
      ASSERT_FALSE(parsed.error) << "cut at " << cut << ": " << parsed.error->message;
      const std::string_view text(finished);
      const auto last = [&](std::string_view on, std::string_view off) {
        const std::size_t at_on = text.rfind(on);
        return at_on == std::string_view::npos || text.rfind(off) > at_on;
      };
      EXPECT_TRUE(last(kUnidirectionalOn, kUnidirectionalOff)) << "cut at " << cut;
      EXPECT_TRUE(last(kDoubleStrikeOn, kDoubleStrikeOff)) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace sw::preview
