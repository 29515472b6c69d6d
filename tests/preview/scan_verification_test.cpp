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
#include "label_streams.h"
#include "terminal/console.h"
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

// Where a label's parts stand below its top edge, in the printer's units:
// the header on the first line, the highest and the lowest dot of the bars,
// the text line under them, and the inch.
struct LabelPlaces {
  PrinterKind kind;
  PinKind pins;
  int first_pass;
  int last_pin;
  int readable_line;
  int inch;
};
// 9-pin, in 1/216 inch: the first pass after 16 line ends, the last one
// ending 77 + 21 pins' worth below it.
constexpr LabelPlaces kNinePin{PrinterKind::kNinePin, PinKind::kNine, 32, 32 + 77 + 21, 136, 216};
// 24-pin, in 1/180 inch: four passes from 26, the last pin at 86 + 23.
constexpr LabelPlaces kTwentyFourPin{PrinterKind::kTwentyFourPin, PinKind::kTwentyFour, 26, 109, 114, 180};

struct Job {
  Job(const std::string& name, PrinterKind kind) {
    program.LabelName = name;
    program.label_setup.kind = kind;
  }
  ScriptedConsole backend;
  Console console{backend};
  ScriptedPort port;
  Program program{console, port};
  Screen& screen = program.screen;
  PrinterChannel& printer = program.printer;
};

std::vector<std::uint8_t> TypedLabelsStream(const std::string& name, const std::vector<std::string>& texts,
                                            PrinterKind kind = PrinterKind::kNinePin) {
  Job job(name, kind);
  for (const std::string& text : texts) {
    job.backend.Type(text);
    job.backend.Type({kKeyEnter});
  }
  job.backend.Type("QUIT");
  job.backend.Type({kKeyEnter});
  RunTypedLabels(job.screen, job.printer, job.program.label_setup, job.program.LabelName);
  return job.port.bytes;
}

std::vector<std::uint8_t> SeriesStream(const std::string& name, const std::string& start,
                                       const std::string& end, PrinterKind kind = PrinterKind::kNinePin) {
  Job job(name, kind);
  job.backend.Type(start);
  job.backend.Type({kKeyEnter});
  job.backend.Type(end);
  job.backend.Type({kKeyEnter});
  RunSeriesLabels(job.screen, job.printer, job.program.label_setup, job.program.LabelName);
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
                           const std::vector<std::string>& texts, const LabelPlaces& places = kNinePin) {
  const ParseResult parsed = ParsePrinterStream(stream, places.pins);
  ASSERT_FALSE(parsed.error) << "byte " << parsed.error->offset << ": " << parsed.error->message;
  // One inch per label, the job's advance included.
  EXPECT_EQ(parsed.paper.feed, places.inch * static_cast<int>(texts.size()));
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
    EXPECT_EQ(label.lines.front().y, name.empty() ? places.readable_line : 0);
    EXPECT_EQ(label.lines.back().y, places.readable_line);

    ASSERT_FALSE(label.dots.empty());
    const auto [top, bottom] = std::minmax_element(label.dots.begin(), label.dots.end(),
                                                   [](const Dot& a, const Dot& b) { return a.y < b.y; });
    EXPECT_EQ(top->y, places.first_pass);
    EXPECT_EQ(bottom->y, places.last_pin);

    EXPECT_EQ(Decode(RenderBand(parsed.paper, kDpi, label.top, places.inch)), std::vector<std::string>{text});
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

// A 24-pin printer's dots are two thirds as wide as a 9-pin one's; its bars
// are drawn so that they come out as wide, and every character scans.
TEST(ScanVerification, TwentyFourPinLabelsCarryingAllFortyThreeDataCharacters) {
  const std::vector<std::string> texts = {"0123456789AB", "CDEFGHIJKLMN", "OPQRSTUVWXYZ", " -.$/+%",
                                          "$/+%$/+%$/+%"};
  ExpectEveryLabelScans(TypedLabelsStream("BIN 4", texts, PrinterKind::kTwentyFourPin), "BIN 4", texts,
                        kTwentyFourPin);
  // The longest text a label holds, as the command line prints it.
  const std::vector<std::string> longest = {"0123456789ABCDEFGHIJKLMNOPQR", "STUVWXYZ-. $/+%0123456789AB"};
  const std::string bytes = test::TypedJobBytes("", longest, PrinterKind::kTwentyFourPin);
  ExpectEveryLabelScans({bytes.begin(), bytes.end()}, "", longest, kTwentyFourPin);
}

TEST(ScanVerification, TwentyFourPinSeriesNumbers) {
  ExpectEveryLabelScans(SeriesStream("", "-2", "1", PrinterKind::kTwentyFourPin), "", {"-2", "-1", "0", "1"},
                        kTwentyFourPin);
}

}  // namespace
}  // namespace sw::preview
