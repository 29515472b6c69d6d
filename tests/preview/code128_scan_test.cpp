// Code 128 and GS1-128 labels on every kind of printer: each stream is
// read back as its printer reads it (the dot-matrix bit image, ZPL's ^BC),
// drawn and decoded with zxing-cpp, so that the code sets the program
// chose, its check character and its FNC 1 are what a scanner sees.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "jobs/job_output.h"
#include "known_names.h"
#include "label/code128_symbology.h"
#include "label/gs1_128_symbology.h"
#include "label/label_drawing.h"
#include "label/printer_language.h"
#include "label/zpl_format.h"
#include "preview/epl_reader.h"
#include "preview/label_sheet.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"
#include "program_fixture.h"
#include "value_printers.h"
#include "value_printers.h"

namespace sw::preview {
namespace {

// The preview's own resolution for dot-matrix paper, as the Code 39 scans.
constexpr int kDpi = 300;

struct Read {
  std::string text;
  std::string symbology_identifier;  // "]C0" Code 128, "]C1" GS1-128
  std::string readable;               // the line printed under the symbol
};

// A line as the paper shows it: spaces at either end are no marks.
std::string Trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

LabelSetup SetupFor(PrinterKind kind, const Symbology& symbology) {
  LabelSetup setup;
  setup.kind = kind;
  setup.symbology = &symbology;
  setup.stock.width_nm = 5 * kNanometresPerInch;
  return setup;
}

std::optional<Read> Decode(const GreyImage& image) {
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code128));
  if (!result.isValid()) return std::nullopt;
  return Read{result.text(), result.symbologyIdentifier(), {}};
}

std::string Joined(const PrinterWrites& writes) {
  std::string joined;
  for (const std::string& write : writes) joined += write;
  return joined;
}

// The label of `text` printed as a one-label job on the setup's printer,
// read back, drawn and decoded.
std::optional<Read> PrintAndScan(const LabelSetup& setup, const std::string& text) {
  const PreviewReader reader = RowOf(setup.kind).reader;
  if (reader == PreviewReader::kZpl || reader == PreviewReader::kEpl) {
    const int dpi = LanguageFor(setup.kind).PaperStepsPerInch();
    const LabelRow row{{DrawLabel("", text, setup)}, 0};
    const ZplReading reading = reader == PreviewReader::kEpl ? ReadEpl(Joined(LanguageFor(setup.kind).Row(setup, row)), dpi)
                                                             : ReadZpl(ZplRowFormat(dpi, setup.stock, 0, row.labels));
    EXPECT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    if (reading.error || reading.labels.empty()) return std::nullopt;
    std::optional<Read> read = Decode(RenderZplLabel(reading.labels[0]));
    if (read && !reading.labels[0].texts.empty()) read->readable = reading.labels[0].texts.back().text;
    return read;
  }
  test::ScriptedProgram sp;
  PrintTypedRow(sp.printer, setup, "", std::array{std::string_view(text)}, 0);
  EndLabelJob(sp.printer, setup);
  const PinKind pins = setup.kind == PrinterKind::kNinePin ? PinKind::kNine : PinKind::kTwentyFour;
  const ParseResult parsed = ParsePrinterStream(sp.port.bytes, pins);
  EXPECT_FALSE(parsed.error) << "byte " << parsed.error->offset << ": " << parsed.error->message;
  if (parsed.error) return std::nullopt;
  const int inch = setup.kind == PrinterKind::kNinePin ? 216 : 180;
  std::optional<Read> read = Decode(RenderBand(parsed.paper, kDpi, 0, inch, setup.stock));
  const std::vector<LabelSheet> labels = SplitIntoLabels(parsed.paper, setup.stock);
  if (read && !labels.empty() && !LineTexts(labels[0]).empty()) read->readable = LineTexts(labels[0]).back();
  return read;
}

class EveryKind : public testing::TestWithParam<PrinterKind> {};

struct ScanCase {
  std::string note;
  std::string text;
  std::string readable;  // empty: the text itself
};

// Every code set and every way between them (the symbol characters each
// takes are in the code-set table of the unit tests).
const ScanCase kCode128Cases[] = {
    {"set B, small letters and punctuation", "Part-no 7b/x", ""},
    {"set C from the start: twelve digits", "123456789012", ""},
    {"an odd run of digits: one in set B, the rest in C", "12345", ""},
    {"letters, then an even run of digits in C", "AB123456", ""},
    {"letters, an odd run, letters again", "X1234567Y", ""},
    {"digits in C, then set B", "1234AB", ""},
    {"two digits only: set C", "42", ""},
    {"control characters: set A", "\x01\x02" "AB\x03", "  AB "},
    {"one control character among small letters: a shift to A", "ab\tcd", "ab cd"},
    {"one small letter among control characters: a shift to B", "\x01\x02x\x03\x04", "  x  "},
    {"set A to C and back", "\x01" "123456\x02", " 123456 "},
    {"set A, then a switch to B for small letters", "\x01\x02" "abc", "  abc"},
    {"set B, then a switch to A for control characters", "ab\x01\x02\x03", "ab   "},
    {"ZPL's own characters, the invocation sign and a backslash", "^~_>x<\\", ""},
    {"a quote and a backslash, which end or escape EPL2's quoted data", "a\"b\\c", ""},
    {"a quote in set A beside a control character", "\"A\x01\"", "\"A \""},
    {"DEL and the last of set A", "a\x7F" "\x1F", "a  "},
};

TEST_P(EveryKind, Code128OfEveryCodeSetScans) {
  const LabelSetup setup = SetupFor(GetParam(), Code128Symbology());
  for (const ScanCase& c : kCode128Cases) {
    SCOPED_TRACE(c.note);
    const std::optional<Read> read = PrintAndScan(setup, c.text);
    ASSERT_TRUE(read) << "no symbol read";
    EXPECT_EQ(read->text, c.text);
    EXPECT_EQ(read->symbology_identifier, "]C0");
    EXPECT_EQ(Trimmed(read->readable), Trimmed(c.readable.empty() ? c.text : c.readable));
  }
}

// zxing-cpp reads FNC 1 after the start as GS1 (]C1) and a later FNC 1 as
// the group separator (29).
const ScanCase kGs1Cases[] = {
    {"fixed fields only", "(01)09501101020917(17)270630", "010950110102091717270630"},
    {"a variable field last: no FNC 1 after it", "(01)09501101020917(17)270630(10)AB-12",
     "01095011010209171727063010AB-12"},
    {"a variable field that another follows ends with FNC 1", "(10)LOT7(21)SN/9", "10LOT7\x1D" "21SN/9"},
    {"SSCC, then counts", "(00)106141411234567897(37)12(30)4", "0010614141123456789737" "12\x1D" "304"},
    {"ship to, then an order number", "(410)9501101020917(400)PO-1", "4109501101020917400PO-1"},
};

TEST_P(EveryKind, Gs1_128WithFixedAndVariableFieldsScans) {
  const LabelSetup setup = SetupFor(GetParam(), Gs1_128Symbology());
  for (const ScanCase& c : kGs1Cases) {
    SCOPED_TRACE(c.note);
    ASSERT_EQ(setup.symbology->Fault(c.text, setup), "");
    const std::optional<Read> read = PrintAndScan(setup, c.text);
    ASSERT_TRUE(read) << "no symbol read";
    EXPECT_EQ(read->text, c.readable);
    EXPECT_EQ(read->symbology_identifier, "]C1");
    EXPECT_EQ(read->readable, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, testing::ValuesIn(test::kEveryPrinterKind),
                         [](const testing::TestParamInfo<PrinterKind>& kind) {
                           std::string name(NameOf(kind.param));
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace sw::preview
