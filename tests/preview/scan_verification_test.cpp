// Proof that every label the program prints scans as its text: the typed
// and series jobs run on the scripted console and port, their printer
// streams are read by the preview's interpreter, each inch is drawn as the
// ribbon marks it and decoded with zxing-cpp.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "channel/printer_channel.h"
#include "jobs/job_output.h"
#include "jobs/series_labels.h"
#include "jobs/typed_labels.h"
#include "label/code39.h"
#include "label_streams.h"
#include "preview/label_sheet.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "scripted_console.h"
#include "scripted_port.h"
#include "terminal/console.h"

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
  Job(const std::string& name, PrinterKind kind, const Code39Options& code39 = {}) {
    program.LabelName = name;
    program.label_setup.kind = kind;
    program.label_setup.code39 = code39;
  }
  ScriptedConsole backend;
  Console console{backend};
  ScriptedPort port;
  Program program{console, port};
  Screen& screen = program.screen;
  PrinterChannel& printer = program.printer;
};

std::vector<std::uint8_t> TypedLabelsStream(const std::string& name, const std::vector<std::string>& texts,
                                            PrinterKind kind = PrinterKind::kNinePin,
                                            const Code39Options& code39 = {}) {
  Job job(name, kind, code39);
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

// How the scanner is set up: to read full ASCII, and to check the modulo-43
// check character (zxing-cpp then leaves it out of the text it reads, and
// reads nothing when it is wrong).
struct ScannerSetup {
  bool full_ascii = false;
  bool check_digit = false;
};

// The text of the Code 39 symbol in the image, or nothing when none reads.
// One symbol is asked for: the many-symbol search of zxing-cpp 1.4 can stop
// on an internal assertion when it compares two reads of one linear symbol.
std::vector<std::string> Decode(const GreyImage& image, const ScannerSetup& scanner = {}) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints()
                                                            .setFormats(ZXing::BarcodeFormat::Code39)
                                                            .setTryCode39ExtendedMode(scanner.full_ascii)
                                                            .setValidateCode39CheckSum(scanner.check_digit));
  if (!result.isValid()) return {};
  return {result.text()};
}

// Each label is whole, sits on its own inch, shows its name and its
// readable line ("*" + text + "*" unless given), and its symbol decodes to
// exactly its text on a scanner set up as given.
void ExpectEveryLabelScans(const std::vector<std::uint8_t>& stream, const std::string& name,
                           const std::vector<std::string>& texts, const LabelPlaces& places = kNinePin,
                           const std::vector<std::string>& readable = {}, const ScannerSetup& scanner = {}) {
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
    lines.push_back(readable.empty() ? "*" + text + "*" : readable.at(k));
    EXPECT_EQ(LineTexts(label), lines);
    ASSERT_FALSE(label.lines.empty());
    EXPECT_EQ(label.lines.front().y, name.empty() ? places.readable_line : 0);
    EXPECT_EQ(label.lines.back().y, places.readable_line);

    ASSERT_FALSE(label.dots.empty());
    const auto [top, bottom] = std::minmax_element(label.dots.begin(), label.dots.end(),
                                                   [](const Dot& a, const Dot& b) { return a.y < b.y; });
    EXPECT_EQ(top->y, places.first_pass);
    EXPECT_EQ(bottom->y, places.last_pin);

    EXPECT_EQ(Decode(RenderBand(parsed.paper, kDpi, label.top, places.inch), scanner),
              std::vector<std::string>{text});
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

// The labels of the texts as the command line prints them under the setup.
std::vector<std::uint8_t> PrintedStream(const std::vector<std::string>& texts, PrinterKind kind,
                                        const Code39Options& code39) {
  Job job("", kind, code39);
  for (std::size_t row = 0; row < texts.size(); ++row) {
    PrintTypedRow(job.printer, job.program.label_setup, "", std::array{std::string_view(texts[row])}, static_cast<std::int64_t>(row));
  }
  return job.port.bytes;
}

// Texts whose check characters are digits, letters and each of - . space
// $ / + %, with them (the label and the sum of its values modulo 43).
const std::vector<std::pair<std::string, char>> kCheckedTexts = {
    {"CODE39", 'W'}, {"A1", 'B'},      {"PART-0042", '4'}, {"BIN 7/C", 'K'}, {"0123456789", '2'},
    {"MCN 4721", 'N'}, {"TEST 1", 'A'}, {"X.Y", 'I'},       {"+/-", 'V'},     {"Z1", '-'},
    {"HELLO WORLD", '.'}, {"Z3", ' '},  {"Z4", '$'},        {"Z5", '/'},      {"W9", '+'},
    {"Z7", '%'},     {"Z2", '.'},      {"$", '$'},         {"0", '0'},       {"Z", 'Z'},
    {"12345678901234567890123456", 'P'},
};

TEST(ScanVerification, CheckCharactersScanAndAreCheckedByTheScanner) {
  std::vector<std::string> texts;
  std::vector<std::string> with_check;
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
  for (const auto& [text, check] : kCheckedTexts) {
    texts.push_back(text);
    with_check.push_back(text + check);
    shown.push_back("*" + text + check + "*");
    hidden.push_back("*" + text + "*");
  }
  const auto visible = PrintedStream(texts, PrinterKind::kNinePin, {CheckDigit::kVisible, false});
  // A scanner that checks it reads the text without it; one that does not
  // reads it as the last character.
  ExpectEveryLabelScans(visible, "", texts, kNinePin, shown, {false, true});
  ExpectEveryLabelScans(visible, "", with_check, kNinePin, shown);
  const auto unseen = PrintedStream(texts, PrinterKind::kNinePin, {CheckDigit::kHidden, false});
  ExpectEveryLabelScans(unseen, "", texts, kNinePin, hidden, {false, true});
  const auto unseen_24 = PrintedStream(texts, PrinterKind::kTwentyFourPin, {CheckDigit::kHidden, false});
  ExpectEveryLabelScans(unseen_24, "", texts, kTwentyFourPin, hidden, {false, true});
}

TEST(ScanVerification, FullAsciiLabelsOfEveryPrintableCharacterReadBack) {
  // 95 characters, twelve a label (the menu's field), in full ASCII on
  // the menu: small letters are typed as they are.
  std::vector<std::string> texts;
  for (int code = 32; code <= 126; code += 12) {
    std::string text;
    for (int c = code; c < code + 12 && c <= 126; ++c) text += static_cast<char>(c);
    texts.push_back(text);
  }
  const Code39Options full{CheckDigit::kNone, true};
  ExpectEveryLabelScans(TypedLabelsStream("ASCII", texts, PrinterKind::kNinePin, full), "ASCII", texts, kNinePin,
                        {}, {true, false});
  ExpectEveryLabelScans(TypedLabelsStream("", texts, PrinterKind::kTwentyFourPin, full), "", texts,
                        kTwentyFourPin, {}, {true, false});
  // With a check character over the pairs, and 28 characters with it.
  const std::vector<std::string> longest = {"Bin_7/c", "abcdefghijklmA"};
  const auto checked = PrintedStream(longest, PrinterKind::kNinePin, {CheckDigit::kHidden, true});
  ExpectEveryLabelScans(checked, "", longest, kNinePin, {}, {true, true});
}

}  // namespace
}  // namespace sw::preview
