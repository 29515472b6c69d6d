// Proof that every label the program prints scans as its text: the typed
// and series jobs run on the scripted console and port, their printer
// streams are read by the preview's interpreter, each inch is drawn as the
// ribbon marks it and decoded with zxing-cpp.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "jobs/series_labels.h"
#include "jobs/typed_labels.h"
#include "label/code39.h"
#include "label/printer_channel.h"
#include "platform/console.h"
#include "preview/label_sheet.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "scripted_console.h"
#include "scripted_port.h"

namespace sw::preview {
namespace {

// The tool's default resolution: what a user previews is what is proved.
// The dots' scalloped edges put the narrow bars of $ / + % (the characters
// without a wide bar) near the decoder's limit for bars against spaces at
// much lower resolutions (240 dpi, where a column is exactly 2 pixels, fails
// them); 300 dpi and above read every character.
constexpr int kDpi = 300;

// Where a label's parts stand below its top edge, in 1/216 inch: the header
// on the first line, the first graphics pass after 16 line ends, the last
// pass ending 77 + 21 pins' worth below it, the text line after the passes.
constexpr int kFirstPass = 32;
constexpr int kLastPinOfLastPass = kFirstPass + 77 + 21;
constexpr int kReadableLine = 136;

struct Job {
  explicit Job(const std::string& name) { program.LabelName = name; }
  ScriptedConsole backend;
  Console console{backend};
  ScriptedPort port;
  Program program{console, port};
  Screen& screen = program.screen;
  PrinterChannel& printer = program.printer;
};

std::vector<std::uint8_t> TypedLabelsStream(const std::string& name, const std::vector<std::string>& texts) {
  Job job(name);
  for (const std::string& text : texts) {
    job.backend.Type(text);
    job.backend.Type({kKeyEnter});
  }
  job.backend.Type("QUIT");
  job.backend.Type({kKeyEnter});
  RunTypedLabels(job.screen, job.printer, job.program.printer_kind, job.program.LabelName);
  return job.port.bytes;
}

std::vector<std::uint8_t> SeriesStream(const std::string& name, const std::string& start,
                                       const std::string& end) {
  Job job(name);
  job.backend.Type(start);
  job.backend.Type({kKeyEnter});
  job.backend.Type(end);
  job.backend.Type({kKeyEnter});
  RunSeriesLabels(job.screen, job.printer, job.program.printer_kind, job.program.LabelName);
  return job.port.bytes;
}

// The text of the Code 39 symbol in the image, or nothing when none reads.
// One symbol is asked for: the many-symbol search of zxing-cpp 1.4 can stop
// on an internal assertion when it compares two reads of one linear symbol.
std::vector<std::string> Decode(const GreyImage& image) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
  if (!result.isValid()) return {};
  return {result.text()};
}

// Each label is whole, sits on its own inch, shows its name and text, and
// its symbol decodes to exactly its text.
void ExpectEveryLabelScans(const std::vector<std::uint8_t>& stream, const std::string& name,
                           const std::vector<std::string>& texts) {
  const ParseResult parsed = ParsePrinterStream(stream);
  ASSERT_FALSE(parsed.error) << "byte " << parsed.error->offset << ": " << parsed.error->message;
  // One inch per label, the job's advance included.
  EXPECT_EQ(parsed.paper.feed, 216 * static_cast<int>(texts.size()));
  const std::vector<LabelSheet> labels = SplitIntoLabels(parsed.paper);
  ASSERT_EQ(labels.size(), texts.size());

  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string& text = texts[k];
    const LabelSheet& label = labels[k];
    SCOPED_TRACE("label " + std::to_string(k + 1) + " \"" + text + "\"");

    std::vector<std::string> lines;
    if (!name.empty()) lines.push_back(name);
    lines.push_back("*" + text + "*");
    EXPECT_EQ(LineTexts(label), lines);
    ASSERT_FALSE(label.lines.empty());
    EXPECT_EQ(label.lines.front().y, name.empty() ? kReadableLine : 0);
    EXPECT_EQ(label.lines.back().y, kReadableLine);

    ASSERT_FALSE(label.dots.empty());
    const auto [top, bottom] = std::minmax_element(label.dots.begin(), label.dots.end(),
                                                   [](const Dot& a, const Dot& b) { return a.y < b.y; });
    EXPECT_EQ(top->y, kFirstPass);
    EXPECT_EQ(bottom->y, kLastPinOfLastPass);

    EXPECT_EQ(Decode(RenderBand(parsed.paper, kDpi, label.top, kLabelPitch)), std::vector<std::string>{text});
  }
}

TEST(ScanVerification, TheDecoderReadsTheBarsNotTheTextUnderThem) {
  // The label for A1 with the bars of B put in place of A's in every pass:
  // the text line still says *A1*, the symbol must read B1.
  std::vector<std::uint8_t> stream = TypedLabelsStream("", {"A1"});
  const std::vector<std::uint8_t> a = {0xFF, 0xFF, 0xFF, 0,    0, 0xFF, 0,    0,    0xFF, 0,
                                       0,    0,    0,    0xFF, 0, 0,    0xFF, 0xFF, 0xFF};
  const std::vector<std::uint8_t> b = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0,    0,    0xFF, 0,
                                       0,    0, 0, 0xFF, 0,    0,    0xFF, 0xFF, 0xFF};
  int replaced = 0;
  for (auto at = std::search(stream.begin(), stream.end(), a.begin(), a.end()); at != stream.end();
       at = std::search(at, stream.end(), a.begin(), a.end())) {
    at = std::copy(b.begin(), b.end(), at);
    ++replaced;
  }
  ASSERT_EQ(replaced, 8);
  const ParseResult parsed = ParsePrinterStream(stream);
  ASSERT_FALSE(parsed.error);
  EXPECT_EQ(LineTexts(SplitIntoLabels(parsed.paper).at(0)), std::vector<std::string>{"*A1*"});
  EXPECT_EQ(Decode(RenderBand(parsed.paper, kDpi, 0, kLabelPitch)), std::vector<std::string>{"B1"});
}

TEST(ScanVerification, TypedLabelsCarryingAllFortyThreeDataCharacters) {
  // The last: the four characters without a wide bar, side by side.
  const std::vector<std::string> texts = {"0123456789AB", "CDEFGHIJKLMN", "OPQRSTUVWXYZ",
                                          " -.$/+%",      "- . $",        "$/+%$/+%$/+%"};
  ExpectEveryLabelScans(TypedLabelsStream("STOCKROOM", texts), "STOCKROOM", texts);
}

TEST(ScanVerification, TypedLabelsOfOneSixAndTwelveCharacters) {
  const std::vector<std::string> texts = {"7", "Q", "%", "A1-B2C", "ZZ 9.0", "PART/1234+56"};
  ExpectEveryLabelScans(TypedLabelsStream("BIN 4", texts), "BIN 4", texts);
}

TEST(ScanVerification, AnEmptyNameAndOneOfTwentyFourCharacters) {
  const std::vector<std::string> texts = {"A1", "HELLO WORLD"};
  ExpectEveryLabelScans(TypedLabelsStream("", texts), "", texts);
  // Every printable character may be in a name.
  const std::string name = "Bay 7 #12 {rear} ~ok? @!";
  ASSERT_EQ(name.size(), 24u);
  ExpectEveryLabelScans(TypedLabelsStream(name, texts), name, texts);
}

TEST(ScanVerification, SeriesNumbersWithAMinusSignAndAcrossZero) {
  ExpectEveryLabelScans(SeriesStream("SERIES", "-42", "-40"), "SERIES", {"-42", "-41", "-40"});
  ExpectEveryLabelScans(SeriesStream("SERIES", "-2", "1"), "SERIES", {"-2", "-1", "0", "1"});
}

TEST(ScanVerification, SeriesNumbersOfElevenDigits) {
  ExpectEveryLabelScans(SeriesStream("", "99999999998", "99999999999"), "", {"99999999998", "99999999999"});
}

// A 24-pin label as this test writes it, until the program prints them:
// the name on top, the bars as four touching passes of 24-dot graphics
// (ESC "*" 33, the 9-pin label's columns at the same 120 per inch, each
// column's 24 pins all fired or none), the text line, and one inch in all.
std::vector<std::uint8_t> TwentyFourPinLabel(const std::string& name, const std::string& text) {
  const Code39Symbol symbol = EncodeCode39(text);
  std::string columns;
  for (std::size_t k = 0; k < symbol.SymbolText.size(); ++k) {
    for (const std::uint8_t column : symbol.Patterns[k]) columns.append(3, static_cast<char>(column));
    columns.append(6, '\0');  // the narrow space between characters
  }
  const std::size_t count = columns.size() / 3;
  const std::string pass = "     \x1b*\x21" +
                           std::string{static_cast<char>(count % 256), static_cast<char>(count / 256)} +
                           columns + "\x1bJ\x18\r";
  // Line spacing 24/180; the header line, then down to 27/180 for the bars.
  std::string stream = "\x1b\x33\x18" + name + "\r\n\x1bJ\x03";
  for (int p = 0; p < 4; ++p) stream += pass;                              // down to 123/180
  stream += "\x1bJ\x07     " + symbol.ReadableIndent + symbol.SymbolText;  // at 130/180
  stream += "\x1bJ\x32";                                                   // 50 more: one inch
  return {stream.begin(), stream.end()};
}

TEST(ScanVerification, TwentyFourPinLabelsScanAsTheirTexts) {
  // Only characters with a wide bar: from these columns the 0.2 mm dots of
  // a 24-pin head make the narrow bars of $ / + % less than half as wide as
  // their narrow spaces, and the decoder takes those spaces for wide ones.
  const std::vector<std::string> texts = {"A1", "PART-7.5 X", "0123456789ABCDEFGHIJKLMNOPQR"};
  std::vector<std::uint8_t> stream;
  for (const std::string& text : texts) {
    const std::vector<std::uint8_t> label = TwentyFourPinLabel("BIN 4", text);
    stream.insert(stream.end(), label.begin(), label.end());
  }
  const ParseResult parsed = ParsePrinterStream(stream, PinKind::kTwentyFour);
  ASSERT_FALSE(parsed.error) << "byte " << parsed.error->offset << ": " << parsed.error->message;
  EXPECT_EQ(parsed.paper.feed, 180 * static_cast<int>(texts.size()));
  const std::vector<LabelSheet> labels = SplitIntoLabels(parsed.paper);
  ASSERT_EQ(labels.size(), texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(texts[k]);
    EXPECT_EQ(LineTexts(labels[k]), (std::vector<std::string>{"BIN 4", "*" + texts[k] + "*"}));
    EXPECT_EQ(Decode(RenderBand(parsed.paper, kDpi, labels[k].top, 180)), std::vector<std::string>{texts[k]});
  }
}

}  // namespace
}  // namespace sw::preview
