// Multi-across stock and pitches other than an inch, proved as a user
// would: the jobs run on the scripted console and port, the preview's
// interpreter reads the stream back, every label is found in its row and
// column and its symbol decoded with zxing-cpp.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "channel/printer_channel.h"
#include "jobs/series_labels.h"
#include "jobs/typed_labels.h"
#include "label/stock_placement.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "scripted_console.h"
#include "scripted_port.h"
#include "terminal/console.h"

namespace sw::preview {
namespace {

constexpr int kDpi = 300;
constexpr std::int64_t kInch = kNanometresPerInch;

struct Job {
  Job(PrinterKind kind, const LabelStock& stock) {
    program.LabelName = "BIN";
    program.label_setup.kind = kind;
    program.label_setup.stock = stock;
  }
  ScriptedConsole backend;
  Console console{backend};
  ScriptedPort port;
  Program program{console, port};
};

std::vector<std::uint8_t> TypedStream(PrinterKind kind, const LabelStock& stock, const std::vector<std::string>& texts) {
  Job job(kind, stock);
  for (const std::string& text : texts) job.backend.Type(text + "\r");
  job.backend.Type("QUIT\r");
  RunTypedLabels(job.program.screen, job.program.printer, job.program.label_setup, job.program.LabelName);
  return job.port.bytes;
}

std::vector<std::uint8_t> SeriesStream(PrinterKind kind, const LabelStock& stock, const std::string& from,
                                       const std::string& to) {
  Job job(kind, stock);
  job.backend.Type(from + "\r" + to + "\r");
  RunSeriesLabels(job.program.screen, job.program.printer, job.program.label_setup, job.program.LabelName);
  return job.port.bytes;
}

std::vector<std::string> Decode(const GreyImage& image) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
  if (!result.isValid()) return {};
  return {result.text()};
}

// Label i of the job stands in row i / across and column i % across: its
// name and readable line start in its column, its bars lie inside it at
// the label's own places below the row's top, and they decode to its text.
// Nothing is printed where no label is; the job moves the paper one pitch
// a row.
void ExpectEveryLabelInItsPlace(const std::vector<std::uint8_t>& stream, PrinterKind kind, const LabelStock& stock,
                                const std::vector<std::string>& texts) {
  const PinKind pins = kind == PrinterKind::kNinePin ? PinKind::kNine : PinKind::kTwentyFour;
  const PrintHead& head = HeadFor(pins);
  const ParseResult parsed = ParsePrinterStream(stream, pins);
  ASSERT_FALSE(parsed.error) << "byte " << parsed.error->offset << ": " << parsed.error->message;
  const std::size_t across = static_cast<std::size_t>(stock.across);
  const std::int64_t rows = static_cast<std::int64_t>((texts.size() + across - 1) / across);
  EXPECT_EQ(parsed.paper.feed, NearestSteps(rows * stock.pitch_nm, head.steps_per_inch));
  // The bars' first and last dot, the readable line, below the label's top.
  const int first_pass = kind == PrinterKind::kNinePin ? 32 : 26;
  const int last_pin = kind == PrinterKind::kNinePin ? 130 : 109;
  const int readable = kind == PrinterKind::kNinePin ? 136 : 114;

  std::size_t dots_seen = 0;
  std::size_t runs_seen = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("label " + std::to_string(i + 1) + " \"" + texts[i] + "\"");
    const auto row = static_cast<std::int64_t>(i / across);
    const int column = static_cast<int>(i % across);
    const int top = static_cast<int>(NearestSteps(row * stock.pitch_nm + stock.top_nm, head.steps_per_inch));
    const int bottom = static_cast<int>(NearestSteps((row + 1) * stock.pitch_nm, head.steps_per_inch));
    const int left = static_cast<int>(NearestSteps(ColumnLeftNm(stock, column), head.columns_per_inch));
    const int right = static_cast<int>(NearestSteps(ColumnLeftNm(stock, column) + ColumnPitchNm(stock), head.columns_per_inch));

    Paper label;
    label.pins = pins;
    for (const Dot& dot : parsed.paper.dots) {
      if (dot.y >= top && dot.y < bottom && dot.x >= left && dot.x < right) label.dots.push_back(dot);
    }
    std::vector<TextRun> lines;
    for (const TextRun& run : parsed.paper.text) {
      if (run.y >= top && run.y < bottom && run.x >= left && run.x < right) lines.push_back(run);
    }
    dots_seen += label.dots.size();
    runs_seen += lines.size();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "BIN");
    EXPECT_EQ(lines[0].y, top);
    EXPECT_EQ(lines[1].text, "*" + texts[i] + "*");
    EXPECT_EQ(lines[1].y, top + readable);
    ASSERT_FALSE(label.dots.empty());
    const auto [high, low] = std::minmax_element(label.dots.begin(), label.dots.end(),
                                                 [](const Dot& a, const Dot& b) { return a.y < b.y; });
    EXPECT_EQ(high->y, top + first_pass);
    EXPECT_EQ(low->y, top + last_pin);
    EXPECT_EQ(Decode(RenderBand(label, kDpi, top, bottom - top)), std::vector<std::string>{texts[i]});
  }
  EXPECT_EQ(dots_seen, parsed.paper.dots.size()) << "dots outside every label";
  EXPECT_EQ(runs_seen, parsed.paper.text.size()) << "text outside every label";
}

// Five texts on 2-across stock: rows (1, 2), (3, 4), (5, blank).
TEST(StockScan, TypedJobOnTwoAcrossStockWithOffsets) {
  LabelStock stock;
  stock.across = 2;
  stock.width_nm = 7 * kInch / 2;
  stock.column_pitch_nm = 3 * kInch + 6 * kInch / 10;
  stock.pitch_nm = 3 * kInch / 2;
  stock.left_nm = 2 * kNanometresPerMillimetre;
  stock.top_nm = 3 * kNanometresPerMillimetre;
  const std::vector<std::string> texts = {"A1", "B22", "PART-7", "%$/+", "Z"};
  for (const PrinterKind kind : {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin}) {
    SCOPED_TRACE(kind == PrinterKind::kNinePin ? "9 pins" : "24 pins");
    ASSERT_EQ(CheckStockFits({kind, stock, {}, {}}), "");
    ExpectEveryLabelInItsPlace(TypedStream(kind, stock, texts), kind, stock, texts);
  }
}

// A series on 3-across stock at a 25 mm pitch: 7 numbers fill two rows and
// one label of the third.
TEST(StockScan, SeriesOnThreeAcrossStockAtTwentyFiveMillimetres) {
  LabelStock stock;
  stock.across = 3;
  stock.width_nm = 5 * kInch / 2;
  stock.column_pitch_nm = 26 * kInch / 10;
  stock.pitch_nm = 25 * kNanometresPerMillimetre;
  for (const PrinterKind kind : {PrinterKind::kNinePin, PrinterKind::kTwentyFourPin}) {
    SCOPED_TRACE(kind == PrinterKind::kNinePin ? "9 pins" : "24 pins");
    ASSERT_EQ(CheckStockFits({kind, stock, {}, {}}), "");
    ExpectEveryLabelInItsPlace(SeriesStream(kind, stock, "98", "104"), kind, stock,
                               {"98", "99", "100", "101", "102", "103", "104"});
  }
}

// ESC "$" puts the head at sixtieths of an inch from the left margin, and
// a position past the paper or cut short is refused.
TEST(StockScan, InterpreterPlacesTheHeadWithEscDollar) {
  const std::string bytes = std::string("AB\x1B\x24\x78\x00" "C\x1B\x24\x06\x00" "D", 12);
  const ParseResult nine = ParsePrinterStream({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_FALSE(nine.error);
  EXPECT_EQ(nine.paper.text, (std::vector<TextRun>{{0, 0, "AB"}, {240, 0, "C"}, {12, 0, "D"}}));
  const ParseResult twenty_four = ParsePrinterStream(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, PinKind::kTwentyFour);
  ASSERT_FALSE(twenty_four.error);
  EXPECT_EQ(twenty_four.paper.text[1].x, 120 * 12);

  const std::string past = std::string("\x1B\x24\xE0\x01", 4);  // 480/60: the right edge
  const ParseResult refused = ParsePrinterStream({reinterpret_cast<const std::uint8_t*>(past.data()), past.size()});
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->message, "ESC \"$\" past the right edge of the 8-inch paper");
  const std::string cut = std::string("\x1B\x24\x10", 3);
  const ParseResult short_one = ParsePrinterStream({reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()});
  ASSERT_TRUE(short_one.error);
  EXPECT_EQ(short_one.error->message, "ESC \"$\" cut short: its position is missing");
}

}  // namespace
}  // namespace sw::preview
