// QR labels proved as a scanner reads them: a label job of each printer
// kind runs on the scripted port, its stream is read back by the preview,
// every label is cut out of its row and column, drawn as the ribbon or the
// head marks it and decoded with zxing-cpp, at every error-correction
// level.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jobs/label_job.h"
#include "known_names.h"
#include "label/qr_symbology.h"
#include "label/stock_placement.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"
#include "program_fixture.h"

namespace sw::preview {
namespace {

constexpr int kDpi = 300;
constexpr std::int64_t kInch = kNanometresPerInch;
constexpr QrLevel kLevels[] = {QrLevel::kL, QrLevel::kM, QrLevel::kQ, QrLevel::kH};

// The QR codes an image holds, as texts.
std::vector<std::string> DecodeQr(const GreyImage& image) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  std::vector<std::string> texts;
  for (const ZXing::Result& result :
       ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode))) {
    if (result.isValid()) texts.push_back(result.text());
  }
  return texts;
}

LabelStock Stock(std::int64_t width_nm, std::int64_t pitch_nm, int across = 1) {
  LabelStock stock;
  stock.width_nm = width_nm;
  stock.pitch_nm = pitch_nm;
  stock.across = across;
  return stock;
}

LabelJob QrJob(PrinterKind kind, const LabelStock& stock, QrLevel level, const std::vector<std::string>& texts) {
  LabelJob job;
  job.name = "BIN";
  job.texts = texts;
  job.setup.kind = kind;
  job.setup.stock = stock;
  job.setup.symbology = &QrSymbology();
  job.setup.qr_level = level;
  return job;
}

// The job checked and printed as every mode prints it.
std::string Printed(const LabelJob& job) {
  EXPECT_EQ(CheckLabelJob(job, 1000).message, "");
  test::ScriptedProgram program;
  const LabelJobOutcome outcome = RunLabelJob(program.printer, job, {});
  EXPECT_EQ(outcome.printed, job.Total());
  return program.Printed();
}

// Label i stands in row i / across and column i % across: its name on the
// row's top line, its symbol inside it decoding to exactly its text, and
// its readable line under the symbol when `readable` says so. The job moves
// the paper one pitch a row.
void ExpectDotMatrixLabelsScan(const LabelJob& job, bool readable) {
  const LabelStock& stock = job.setup.stock;
  const PinKind pins = job.setup.kind == PrinterKind::kNinePin ? PinKind::kNine : PinKind::kTwentyFour;
  const PrintHead& head = HeadFor(pins);
  const std::string stream = Printed(job);
  const ParseResult parsed = ParsePrinterStream({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()}, pins);
  ASSERT_FALSE(parsed.error) << "byte " << parsed.error->offset << ": " << parsed.error->message;
  const auto across = static_cast<std::size_t>(stock.across);
  const auto rows = static_cast<std::int64_t>((job.texts.size() + across - 1) / across);
  EXPECT_EQ(parsed.paper.feed, NearestSteps(rows * stock.pitch_nm, head.steps_per_inch));

  for (std::size_t i = 0; i < job.texts.size(); ++i) {
    SCOPED_TRACE("label " + std::to_string(i + 1) + " \"" + job.texts[i] + "\"");
    const auto row = static_cast<std::int64_t>(i / across);
    const int column = static_cast<int>(i % across);
    const int top = static_cast<int>(NearestSteps(row * stock.pitch_nm, head.steps_per_inch));
    const int bottom = static_cast<int>(NearestSteps((row + 1) * stock.pitch_nm, head.steps_per_inch));
    const int left = static_cast<int>(NearestSteps(ColumnLeftNm(stock, column), head.columns_per_inch));
    const int right = left + static_cast<int>(NearestSteps(stock.width_nm, head.columns_per_inch));
    Paper label;
    label.pins = pins;
    for (const Dot& dot : parsed.paper.dots) {
      if (dot.y >= top && dot.y < bottom && dot.x >= left && dot.x < right) label.dots.push_back(dot);
    }
    std::vector<std::string> lines;
    for (const TextRun& run : parsed.paper.text) {
      if (run.y >= top && run.y < bottom && run.x >= left && run.x < right) lines.push_back(run.text);
    }
    std::vector<std::string> expected{"BIN"};
    if (readable) expected.push_back(job.texts[i]);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(DecodeQr(RenderBand(label, kDpi, top, bottom - top)), std::vector<std::string>{job.texts[i]});
  }
}

// The readable line stands half an inch in, as the symbol does: 30
// characters on 3.5-inch stock.
const std::vector<std::string> kTexts = {"A1", "https://s.example/b/0042?r=7"};

TEST(QrScan, DotMatrixLabelsAtEveryLevel) {
  for (const PrinterKind kind : {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin}) {
    for (const QrLevel level : kLevels) {
      SCOPED_TRACE(std::string(NameOf(kind)) + " level " + QrLevelLetter(level));
      // Level H puts the address in version 4, 33 modules: 1.83 inches of
      // label on a 9-pin printer.
      ExpectDotMatrixLabelsScan(QrJob(kind, Stock(7 * kInch / 2, 5 * kInch / 2), level, kTexts), true);
    }
  }
}

TEST(QrScan, StruckTwiceForAWornRibbon) {
  for (const PrinterKind kind : {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin}) {
    SCOPED_TRACE(NameOf(kind));
    LabelJob job = QrJob(kind, Stock(7 * kInch / 2, 2 * kInch), QrLevel::kM, kTexts);
    job.setup.print_density = PrintDensity::kDouble;
    ExpectDotMatrixLabelsScan(job, true);
  }
}

TEST(QrScan, AReadableLineWithoutRoomIsLeftOut) {
  const LabelStock inch_and_a_half = Stock(7 * kInch / 2, 3 * kInch / 2);
  for (const PrinterKind kind : {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin}) {
    SCOPED_TRACE(NameOf(kind));
    ExpectDotMatrixLabelsScan(QrJob(kind, inch_and_a_half, QrLevel::kM, {"BIN-0042", "7"}), true);
    // Version 2 fills the label to its quiet zone: no room for the line.
    ExpectDotMatrixLabelsScan(QrJob(kind, inch_and_a_half, QrLevel::kM, {"shelf 12 / bin 0042"}), false);
    // 31 characters from half an inch in are wider than the label.
    ExpectDotMatrixLabelsScan(
        QrJob(kind, Stock(7 * kInch / 2, 2 * kInch), QrLevel::kL, {"https://s.example/b/0042?rev=77"}), false);
  }
}

TEST(QrScan, SymbolsOfTwoSizesSideBySide) {
  // Their passes are printed together, the readable lines on one line
  // under the taller symbol; the last row holds one label.
  for (const PrinterKind kind : {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin}) {
    SCOPED_TRACE(NameOf(kind));
    ExpectDotMatrixLabelsScan(
        QrJob(kind, Stock(2 * kInch, 2 * kInch, 2), QrLevel::kQ, {"7", "A1-B2-C3-D4-E5", "https://s.ex/9"}),
        true);
  }
}

TEST(QrScan, ZplLabelsAtEveryResolutionAndLevel) {
  const LabelStock stock = Stock(7 * kInch / 2, 3 * kInch / 2, 2);
  const std::vector<std::string> texts = {kTexts[0], kTexts[1], "a^b~c_d"};
  for (const PrinterKind kind : test::kThermalPrinterKinds) {
    for (const QrLevel level : kLevels) {
      SCOPED_TRACE(std::string(NameOf(kind)) + " level " + QrLevelLetter(level));
      const ZplReading reading = ReadZpl(Printed(QrJob(kind, stock, level, texts)));
      ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
      ASSERT_EQ(reading.labels.size(), 2u);
      std::vector<std::string> decoded, lines;
      for (const ZplDrawing& row : reading.labels) {
        for (const ZplQr& qr : row.qr_codes) EXPECT_EQ(qr.level, QrLevelLetter(level));
        for (const ZplText& text : row.texts) lines.push_back(text.text);
        // Each label of the row in its own column.
        const int width = row.width / 2;
        for (int j = 0; j < 2; ++j) {
          GreyImage column;
          const GreyImage image = RenderZplLabel(row);
          column.width = width;
          column.height = image.height;
          for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < width; ++x) column.pixels.push_back(image.At(x + j * width, y));
          }
          for (const std::string& text : DecodeQr(column)) decoded.push_back(text);
        }
      }
      EXPECT_EQ(decoded, texts);
      EXPECT_EQ(lines, (std::vector<std::string>{"BIN", "A1", "BIN", texts[1], "BIN", texts[2]}));
    }
  }
}

}  // namespace
}  // namespace sw::preview
