// Thermal labels in ZPL II: the formats the program writes are read back as
// the printer reads them, drawn dot for dot and decoded with zxing-cpp, at
// each resolution the printers come in.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "label/printer_language.h"
#include "label/label_drawing.h"
#include "label/zpl_format.h"
#include "preview/zpl_reader.h"
#include "jobs/job_output.h"
#include "label/label_grid.h"
#include "label/printer_language.h"
#include "terminal/pc_keys.h"
#include "preview/preview_command.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"
#include "program_fixture.h"

namespace sw::preview {
namespace {

// The one symbol an image holds, or none.
std::vector<std::string> Decode(const GreyImage& image) {
  // The view borrows image.pixels and copies nothing, so the image must outlive the read; Lum
  // means one grey byte per pixel, row by row.
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
  // No symbol gives an empty list, so comparing with a one-text vector fails and shows both sides.
  if (!result.isValid()) return {};
  return {result.text()};
}

// Column j of a drawn row, `width` dots wide.
GreyImage Column(const GreyImage& row, int j, int width) {
  // Cuts the strip that starts at j * width, so Decode sees one symbol at a time. Pixels are
  // appended row by row, the order ImageView reads them in.
  GreyImage one;
  one.width = width;
  one.height = row.height;
  for (int y = 0; y < row.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int from = x + j * width;
      // A strip may run past the drawn row and is then filled with white. With 2.5-inch labels at
      // a 2.75-inch pitch, the third strip ends at 8.25 inches but its label at 8.
      one.pixels.push_back(from < row.width ? row.At(from, y) : 255);
    }
  }
  return one;
}

LabelDrawing Label(const std::string& text) { return DrawLabel("STOCKROOM", text); }

// Sets only width and count; the other fields keep LabelStock's defaults, so a test that needs a
// column gap sets column_pitch_nm itself.
LabelStock Stock(std::int64_t width_nm, int across = 1) {
  LabelStock stock;
  stock.width_nm = width_nm;
  stock.across = across;
  return stock;
}

// The parameter is the resolution in dots per inch; the suite is instantiated further down for
// 203, 300 and 600.
class ZplResolution : public testing::TestWithParam<int> {};

TEST_P(ZplResolution, EveryCharacterAndTheLongestTextScan) {
  const int dpi = GetParam();
  const LabelStock wide = Stock(5 * kNanometresPerInch);
  LabelSetup setup;
  setup.stock = wide;
  ASSERT_EQ(LongestZplText(setup, dpi), 28u);
  for (const std::string& text : {std::string("0123456789ABCDEFGHIJKLMNOPQR"), std::string("STUVWXYZ-. $/+%"),
                                 std::string("A"), std::string("PART-0042")}) {
    SCOPED_TRACE(text);
    const ZplReading reading = ReadZpl(ZplRowFormat(dpi, wide, 0, {Label(text)}));
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    ASSERT_EQ(reading.labels.size(), 1u);
    EXPECT_EQ(Decode(RenderZplLabel(reading.labels[0])), std::vector<std::string>{text});
  }
}

TEST_P(ZplResolution, TheLabelsOfARowScanInTheirColumns) {
  const int dpi = GetParam();
  LabelStock stock = Stock(2 * kNanometresPerInch + kNanometresPerInch / 2, 3);
  stock.column_pitch_nm = 2 * kNanometresPerInch + 3 * kNanometresPerInch / 4;
  const ZplReading reading = ReadZpl(ZplRowFormat(dpi, stock, 0, {Label("A1"), Label("B2"), Label("C3")}));
  ASSERT_FALSE(reading.error) << reading.error->message;
  ASSERT_EQ(reading.labels.size(), 1u);
  const GreyImage row = RenderZplLabel(reading.labels[0]);
  // The strips are one column pitch wide, not one label wide, so strip j starts where label j
  // does: at 300 dpi 825 dots, giving starts at 0, 825 and 1650.
  const int column = static_cast<int>(DotsFrom(stock.column_pitch_nm, dpi));
  const std::vector<std::string> texts{"A1", "B2", "C3"};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(Decode(Column(row, j, column)), std::vector<std::string>{texts[j]}) << "column " << j;
  }
}

// A typed job and a series of 2-across stock through the jobs' own output:
// a format per row, every label in its column, the job ending on a whole
// format.
TEST_P(ZplResolution, JobsPrintAFormatPerRow) {
  const int dpi = GetParam();
  LabelSetup setup;
  // The setup names a printer kind rather than a resolution, so the parameter is mapped to one;
  // whatever is neither 203 nor 300 becomes the 600 dpi kind.
  setup.kind = dpi == 203 ? PrinterKind::kZpl203 : dpi == 300 ? PrinterKind::kZpl300 : PrinterKind::kZpl600;
  setup.stock = Stock(2 * kNanometresPerInch + kNanometresPerInch / 2, 2);
  test::ScriptedProgram sp;
  // The first row is full and the second leaves its right column blank. The typed and the series
  // path each print one row, with row indexes 0 and 1.
  const std::vector<std::string_view> first{"A1", "B2"}, second{"C3"};
  PrintTypedRow(sp.printer, setup, "STOCKROOM", first, 0);
  PrintSeriesRow(sp.printer, setup, "STOCKROOM", second, 1);
  EndLabelJob(sp.printer, setup);
  const ZplReading reading = ReadZpl(sp.Printed());
  ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
  ASSERT_EQ(reading.labels.size(), 2u);
  // No column pitch was set, so the labels stand edge to edge and the label's own width is the
  // strip: 750 dots at 300 dpi.
  const int column = static_cast<int>(DotsFrom(setup.stock.width_nm, dpi));
  const std::vector<std::vector<std::string>> expected{{"A1", "B2"}, {"C3"}};
  for (std::size_t r = 0; r < 2; ++r) {
    const GreyImage row = RenderZplLabel(reading.labels[r]);
    // Runs over the expected texts, not over the stock's columns, so the blank second column of
    // the last row is not decoded.
    for (std::size_t j = 0; j < expected[r].size(); ++j) {
      EXPECT_EQ(Decode(Column(row, static_cast<int>(j), column)), std::vector<std::string>{expected[r][j]})
          << "row " << r << " column " << j;
    }
  }
}

// A give-up inside a format leaves the printer clean: the next job's first
// bytes cancel the format cut short, so nothing of it prints and the next
// labels are whole.
TEST(ZplGiveUp, AFormatCutShortIsCancelledBeforeTheNextJob) {
  LabelSetup setup;
  setup.kind = PrinterKind::kZpl203;
  const std::string whole = ZplRowFormat(203, setup.stock, 0, {DrawLabel("", "A1")});
  for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                                whole.size() / 2, whole.size() - 2, whole.size() - 1}) {
    SCOPED_TRACE("given up after " + std::to_string(cut) + " bytes");
    test::ScriptedProgram sp;
    sp.printer.FollowCommands(CommandTrackerFor(setup));
    sp.port.on_print = [&] {
      if (sp.port.offered.size() == cut + 1) sp.port.print_status = 0x29;
    };
    sp.port.wait_steps = 1;
    sp.port.on_wait = [&] {
      if (sp.backend.bells > 0) sp.backend.Type({kKeyEsc});
    };
    PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("A1")}, 0);
    ASSERT_TRUE(sp.printer.PrinterAborted());
    sp.port.print_status = 0x90;
    sp.port.wait_steps = 0;
    ASSERT_TRUE(sp.printer.CheckPrinterReady());
    PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("B2")}, 0);
    EndLabelJob(sp.printer, setup);
    const std::string printed = sp.Printed();
    EXPECT_EQ(printed.find("~JX") != std::string::npos, cut > 0) << printed;
    const ZplReading reading = ReadZpl(printed);
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    ASSERT_EQ(reading.labels.size(), 1u);
    EXPECT_EQ(Decode(RenderZplLabel(reading.labels[0])), std::vector<std::string>{"B2"});
  }
}

// Every job starts by clearing whatever an earlier run or connection cut
// short, wherever it was cut (a command name, its parameters, field data,
// the media settings): the preview reads the cut stream and the next job
// after it, and only whole formats and the next job's label print.
TEST(ZplGiveUp, EveryJobStartClearsWhatACutLeftAnywhere) {
  LabelSetup setup;
  setup.kind = PrinterKind::kZpl203;
  setup.zpl_media.darkness = 12;
  setup.zpl_media.speed = 4;
  const PrinterLanguage& language = LanguageFor(setup.kind);
  const auto job = [&](const std::string& text) {
    std::string stream;
    for (const std::string& write : language.StartLabels(setup)) stream += write;
    for (const std::string& write : language.Row(setup, {{DrawLabel("STOCK", text)}, 0})) stream += write;
    return stream;
  };
  const std::string first = job("A1");
  const std::string next = job("B2");
  ASSERT_EQ(next.find(kZplClearCut), 0u);
  for (std::size_t cut = 0; cut <= first.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes: " + first.substr(0, cut));
    const ZplReading reading = ReadZpl(first.substr(0, cut) + next);
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    ASSERT_EQ(reading.labels.size(), cut == first.size() ? 2u : 1u);
    EXPECT_EQ(reading.labels.back().texts.back().text, "*B2*");
  }
}

// The preview draws what the program sends a thermal printer, and refuses
// what it never sends with the byte where it starts.
TEST(ZplPreview, DrawsTheProgramsFormatsAndRefusesOthers) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zpl-preview-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Writes the stream to a file, runs the preview on it and returns its exit status, with the
  // error text in errors. The temporary ofstream is closed at the end of its statement, so the
  // bytes are on file before RunPreview opens it.
  const auto run = [&](const std::string& stream, const std::string& output, std::string& errors) {
    std::ofstream((dir / "stream").string(), std::ios::binary) << stream;
    const std::vector<std::string> args{"--kind", "zpl-300", (dir / "stream").string(), "-o", (dir / output).string()};
    std::ostringstream out, err;
    const int status = RunPreview(args, -1, out, err, false);
    errors = err.str();
    return status;
  };
  std::string errors;
  const std::string two = ZplRowFormat(300, LabelStock{}, 0, {Label("A1")}) + ZplRowFormat(300, LabelStock{}, 1, {Label("B2")});
  EXPECT_EQ(run(two, "labels.png", errors), 0) << errors;
  EXPECT_EQ(run(two, "labels.pdf", errors), 0) << errors;
  EXPECT_GT(std::filesystem::file_size(dir / "labels.png"), 0u);
  EXPECT_GT(std::filesystem::file_size(dir / "labels.pdf"), 0u);
  // ^XA fills bytes 0 to 2, so the refused command starts at byte 3. The run must also leave no
  // output file behind.
  EXPECT_EQ(run("^XA^JUS^XZ", "bad.png", errors), 1);
  EXPECT_NE(errors.find("byte 3: unknown command ^JU"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
  std::filesystem::remove_all(dir);
}

// The check character and full ASCII come from the program, so every
// language prints the same symbol: the printer is sent the data
// characters, check character and pairs included, and the readable line.
TEST_P(ZplResolution, CheckCharactersAndFullAsciiScan) {
  const int dpi = GetParam();
  const LabelStock wide = Stock(5 * kNanometresPerInch);
  struct Case {
    std::string text;
    Code39Options options;
    std::string decoded;  // with the check validated and dropped, or full ASCII read
  };
  const Case cases[] = {
      {"CODE39", {.check_digit = CheckDigit::kVisible, .full_ascii = false}, "CODE39"},
      {"PART-0042", {.check_digit = CheckDigit::kHidden, .full_ascii = false}, "PART-0042"},
      {"Bin 7/c_x", {.check_digit = CheckDigit::kNone, .full_ascii = true}, "Bin 7/c_x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LabelSetup setup;
    setup.code39 = c.options;
    const ZplReading reading = ReadZpl(ZplRowFormat(dpi, wide, 0, {DrawLabel("", c.text, setup)}));
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    const GreyImage image = RenderZplLabel(reading.labels.at(0));
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(
        view, ZXing::DecodeHints()
                  .setFormats(ZXing::BarcodeFormat::Code39)
                  .setTryCode39ExtendedMode(c.options.full_ascii)
                  .setValidateCode39CheckSum(c.options.check_digit != CheckDigit::kNone));
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(result.text(), c.decoded);
    // The readable line shows the check character only when it is visible.
    const std::string& readable = reading.labels[0].texts.back().text;
    EXPECT_EQ(readable.size(), c.text.size() + 2 + (c.options.check_digit == CheckDigit::kVisible ? 1 : 0)) << readable;
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ZplResolution, testing::Values(203, 300, 600),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "dpi"; });

TEST(ZplFormat, TheModuleIsWholeDotsNoNarrowerThanSevenAndAHalfMil) {
  struct Case {
    int dpi, narrow;
  };
  // Each is the smallest whole number of dots that reaches the limit. At 300 dpi 2 dots are 0.169
  // mm, too narrow, and 3 are 0.254; at 600 dpi 4 are 0.169 and 5 are 0.212.
  for (const Case c : {Case{203, 2}, Case{300, 3}, Case{600, 5}}) {
    const ZplModule module = ChooseZplModule(c.dpi);
    EXPECT_EQ(module.narrow_dots, c.narrow) << c.dpi;
    EXPECT_GE(module.narrow_dots * 25.4 / c.dpi, 0.19) << c.dpi;
    EXPECT_EQ(module.wide_dots, 3 * module.narrow_dots) << c.dpi;
  }
}

TEST(ZplFormat, ContinuousRowsDoNotDrift) {
  LabelStock stock;
  stock.pitch_nm = 25 * kNanometresPerMillimetre;  // 196.85 dots at 203 dpi
  std::int64_t fed = 0;
  // The row is 64 bits wide because the last offset, about 100,000 pitches of 25,000,000 nm, is
  // near 2.5e12 and would overflow 32 bits.
  for (std::int64_t row = 0; row < 100'000; ++row) {
    // Only the multiples of 9973 are written and read back, 11 rows from 0 to 99,730; the others
    // get an empty reading.
    const ZplReading reading = row % 9973 == 0 ? ReadZpl(ZplRowFormat(203, stock, row, {Label("A")})) : ZplReading{};
    if (row % 9973 == 0) {
      ASSERT_FALSE(reading.error);
      const std::int64_t length = reading.labels.at(0).length;
      EXPECT_EQ(fed, DotsFrom(row * stock.pitch_nm, 203));
      fed += length;
    } else {
      fed = DotsFrom(static_cast<std::int64_t>(row + 1) * stock.pitch_nm, 203);
    }
  }
}

// No text starts a command (^FH writes ^ and ~ in hex) or a ^FB line
// break (\& there; every backslash is doubled).
TEST(ZplFormat, FieldTextEscapesWhatZplTakesAsItsOwn) {
  struct Case {
    std::string text;
    std::string sent;
  };
  const Case cases[] = {
      {"BIN 7/C", "BIN 7/C"},
      {"A^B~C_D", "A_5EB_7EC_5FD"},
      {std::string("\x01\x7F", 2), "_01_7F"},
      {"A\\&B", "A\\\\&B"},
      {"C:\\\\TMP", "C:\\\\\\\\TMP"},
      {"^XZ~JX", "_5EXZ_7EJX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZplFieldText(c.text), c.sent);
    const ZplReading reading = ReadZpl(ZplRowFormat(203, LabelStock{}, 0, {DrawLabel(c.text, "A")}));
    ASSERT_FALSE(reading.error) << reading.error->message;
    ASSERT_EQ(reading.labels.size(), 1u);
    EXPECT_EQ(reading.labels.at(0).texts.at(0).text, c.text);
  }
  // A lone backslash in a block is not what the program sends.
  EXPECT_TRUE(ReadZpl("^XA^FO0,0^A0N,25,25^FB100,1,0,C,0^FH^FDA\\&B^FS^XZ").error);
}

// The test pattern starts as every job does: what a cut left is cleared
// and the profile's media settings are sent.
TEST(ZplFormat, TheTestPatternStartsAsEveryJobDoes) {
  LabelSetup setup;
  setup.kind = PrinterKind::kZpl300;
  setup.zpl_media.tracking = ZplMedia::Tracking::kMark;
  setup.zpl_media.darkness = 20;
  const PrinterLanguage& language = LanguageFor(setup.kind);
  EXPECT_EQ(language.StartTestPattern(setup), language.StartLabels(setup));
  EXPECT_EQ(language.StartTestPattern(setup), PrinterWrites{"FS~JX~SD20^XA^MNM^XZ"});
}

TEST(ZplFormat, JobStartSetsOnlyWhatTheProfileGives) {
  // With nothing set there is no job start at all, not even an empty format.
  EXPECT_EQ(ZplJobStart({}), "");
  ZplMedia media;
  media.tracking = ZplMedia::Tracking::kGap;
  media.method = ZplMedia::Method::kTransfer;
  media.darkness = 8;
  media.speed = 4;
  // Darkness is padded to two digits and stands before ^XA; the other settings share one format.
  EXPECT_EQ(ZplJobStart(media), "~SD08^XA^MNY^MTT^PR4^XZ");
  const ZplReading reading = ReadZpl(ZplJobStart(media));
  ASSERT_FALSE(reading.error);
  // A format that holds only settings is counted in setting_formats and is no label, so a job
  // start adds no blank label to the preview.
  EXPECT_TRUE(reading.labels.empty());
  EXPECT_EQ(reading.setting_formats, 1);
  EXPECT_EQ(reading.darkness, 8);
}

TEST(ZplReader, RefusesWhatTheProgramNeverSends) {
  struct Case {
    const char* stream;
    std::size_t offset;
  };
  // The offset is that of the command at fault. The unclosed format is reported at its ^XA, byte
  // 0. In the fifth stream ^FD starts at 3 + 6 + 13 = 22 and no ^BY came before it; in the last,
  // ^BY adds 11, giving 33, and the small letter is refused.
  for (const Case c : {Case{"^XA^FO0,0^A0N,25,25^FDA^FS", 0}, Case{"^XA^JUS^XZ", 3}, Case{"^XA^XA^XZ", 3},
                       Case{"^XZ", 0}, Case{"^XA^FO0,0^B3N,N,10,N,N^FDA^FS^XZ", 22}, Case{"hello", 0},
                       Case{"^XA^FO0,0^BY2,3.0,10^B3N,N,10,N,N^FDa^FS^XZ", 33}}) {
    const ZplReading reading = ReadZpl(c.stream);
    ASSERT_TRUE(reading.error) << c.stream;
    EXPECT_EQ(reading.error->offset, c.offset) << c.stream << ": " << reading.error->message;
  }
  // A format cut short and cancelled with ~JX prints nothing.
  const ZplReading cancelled = ReadZpl("^XA^FO0,0^A0N,25,25^FDHALF^FS~JX^XA^XZ");
  ASSERT_FALSE(cancelled.error) << cancelled.error->message;
  // The empty ^XA^XZ after the cancel does not count as a label either.
  EXPECT_TRUE(cancelled.labels.empty());
}

// A label row is drawn whole, so its size is bounded: a side and anything
// on it at most 22 in at the head's resolution, the row at most 100 square
// inches. Past that the stream is refused at the command that passes it.
TEST(ZplReader, RefusesLabelsLargerThanTheBound) {
  struct Case {
    std::string stream;
    int dpi;
    std::size_t offset;  // none: read
    std::string message;
  };
  const std::string side203 = " dots is more than the 4466 (22 in) a label may measure at 203 dpi";
  const Case cases[] = {
      // Past what the drawing library draws, and past the bound.
      {"^XA^PW32768^LL100^FO0,0^GB10,10,1^FS^XZ", 203, 3, "^PW: 32768" + side203},
      {"^XA^PW100^LL32768^FO0,0^GB10,10,1^FS^XZ", 203, 9, "^LL: 32768" + side203},
      {"^XA^PW32000^LL32000^XZ", 600, 3, "^PW: 32000 dots is more than the 13200 (22 in) a label may measure at 600 dpi"},
      // 22 in long at 4 in wide is a label; 10 x 10.01 in is not.
      {"^XA^PW2400^LL13200^FO0,0^GB10,10,1^FS^XZ", 600, 0, ""},
      {"^XA^PW2030^LL2031^XZ", 203, 10,
       "^LL: a label of 2030 x 2031 dots covers more than the 100 square inches a label may at 203 dpi"},
      // Nothing on a label may reach past the bound either.
      {"^XA^PW100^LL100^FO4467,0^GB10,10,1^FS^XZ", 203, 15, "^FO: 4467" + side203},
      {"^XA^PW100^LL100^LH0,5000^XZ", 203, 15, "^LH: 5000" + side203},
      {"^XA^PW100^LL100^FO0,0^GB10,99999,1^FS^XZ", 203, 21, "^GB: 99999" + side203},
      {"^XA^PW100^LL100^FO0,0^BY9999,3.0,10^B3N,N,10,N,N^FDA^FS^XZ", 203, 21, "^BY: 9999" + side203},
      {"^XA^PW100^LL100^FO0,0^A0N,25,9999^FDA^FS^XZ", 203, 21, "^A0: 9999" + side203},
      {"^XA^PW100^LL100^FO0,0^A0N,25,25^FB5000,1,0,C,0^FDA^FS^XZ", 203, 31, "^FB: 5000" + side203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    const ZplReading reading = ReadZpl(c.stream, c.dpi);
    if (c.message.empty()) {
      EXPECT_FALSE(reading.error) << reading.error->message;
      continue;
    }
    ASSERT_TRUE(reading.error);
    EXPECT_EQ(reading.error->offset, c.offset);
    EXPECT_EQ(reading.error->message, c.message);
  }
}

// A text stays inside its field block, drawn at the width ^A0 gives font 0.
TEST(ZplRenderer, TextStaysInsideItsFieldBlockAtFontZerosWidth) {
  const auto ink_columns = [](const std::string& stream) {
    const ZplReading reading = ReadZpl(stream, 203);
    EXPECT_FALSE(reading.error) << reading.error->message;
    const GreyImage image = RenderZplLabel(reading.labels.at(0));
    std::pair<int, int> inked{image.width, -1};
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.At(x, y) >= 128) continue;
        inked.first = std::min(inked.first, x);
        inked.second = std::max(inked.second, x);
      }
    }
    return inked;
  };
  // Too long for its block, centred or not: cut at the block's edges.
  for (const char* align : {"C", "L"}) {
    const auto [left, right] = ink_columns(std::string("^XA^PW400^LL60^FO100,10^A0N,25,25^FB100,1,0,") + align +
                                           ",0^FDWWWWWWWWWW^FS^XZ");
    EXPECT_GE(left, 100) << align;
    EXPECT_LT(right, 200) << align;
    EXPECT_GT(right, 190) << align;  // the block is full
  }
  // Half the width, about half as wide.
  const int wide = ink_columns("^XA^PW400^LL60^FO0,10^A0N,25,24^FDWWWW^FS^XZ").second;
  const int narrow = ink_columns("^XA^PW400^LL60^FO0,10^A0N,25,12^FDWWWW^FS^XZ").second;
  EXPECT_NEAR(narrow, wide / 2, 6) << wide;
}

TEST(ZplFormat, TestPatternFramesEveryLabelOfTheRow) {
  LabelStock stock = Stock(2 * kNanometresPerInch, 2);
  const ZplReading reading = ReadZpl(ZplTestPatternFormat(300, stock, 0));
  ASSERT_FALSE(reading.error) << reading.error->message;
  ASSERT_EQ(reading.labels.size(), 1u);
  EXPECT_EQ(reading.labels[0].boxes.size(), 2u);
  // The second label starts one label width in: 2 inches at 300 dpi are 600 dots.
  EXPECT_EQ(reading.labels[0].boxes[1].x, 600);
}

}  // namespace
}  // namespace sw::preview
