// Thermal labels in EPL2: the forms the program writes are read back as
// the printer reads them, drawn dot for dot and decoded with zxing-cpp, on
// the stock sizes the desk printers take; text that would end a quoted
// string comes back as typed; and a give-up anywhere in a job leaves the
// next job whole.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_output.h"
#include "label/code128_symbology.h"
#include "label/code39_symbology.h"
#include "label/epl_format.h"
#include "label/epl_tracker.h"
#include "label/label_drawing.h"
#include "label/zpl_format.h"
#include "label/printer_language.h"
#include "preview/epl_reader.h"
#include "preview/zpl_renderer.h"
#include "program_fixture.h"
#include "terminal/pc_keys.h"

namespace sw::preview {
namespace {

constexpr std::int64_t kInch = kNanometresPerInch;

std::string DecodeOne(const ZplDrawing& drawing) {
  const GreyImage image = RenderZplLabel(drawing);
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result = ZXing::ReadBarcode(
      view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128));
  return result.isValid() ? result.text() : "<none>";
}

LabelSetup EplSetup(std::int64_t width, std::int64_t pitch, const Symbology& symbology = Code39Symbology()) {
  LabelSetup setup;
  setup.kind = PrinterKind::kEpl203;
  setup.stock.width_nm = width;
  setup.stock.pitch_nm = pitch;
  setup.symbology = &symbology;
  return setup;
}

std::string Joined(const PrinterWrites& writes) {
  std::string joined;
  for (const std::string& write : writes) joined += write;
  return joined;
}

// A job of one label a row through the jobs' own output.
std::string Job(const LabelSetup& setup, const std::string& name, const std::vector<std::string>& texts) {
  test::ScriptedProgram sp;
  StartLabelJob(sp.printer, setup);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    PrintTypedRow(sp.printer, setup, name, std::array{std::string_view(texts[i])}, static_cast<std::int64_t>(i));
  }
  EndLabelJob(sp.printer, setup);
  return sp.Printed();
}

TEST(EplLabel, EveryLabelScansOnTheDeskPrintersStock) {
  struct Stock {
    std::string note;
    std::int64_t width, pitch;
    int length;  // Q's, dots: the pitch less the gap
  };
  const Stock stocks[] = {{"2 x 1 in", 2 * kInch, kInch, 179},
                          {"4 x 2 in", 4 * kInch, 2 * kInch, 382},
                          {"4 x 6 in", 4 * kInch, 6 * kInch, 1194}};
  struct Texts {
    const Symbology* symbology;
    std::vector<std::string> texts;
  };
  const Texts cases[] = {{&Code39Symbology(), {"A1", "PART-42", "$/+%. -"}},
                         {&Code128Symbology(), {"Part-no 7", "123456", "AB1234", "a\"b\\c"}}};
  for (const Stock& stock : stocks) {
    for (const Texts& c : cases) {
      SCOPED_TRACE(stock.note + ", " + std::string(NameOf(*c.symbology)));
      const LabelSetup setup = EplSetup(stock.width, stock.pitch, *c.symbology);
      const ZplReading reading = ReadEpl(Job(setup, "STOCKROOM", c.texts), 203);
      ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
      ASSERT_EQ(reading.labels.size(), c.texts.size());
      for (std::size_t i = 0; i < c.texts.size(); ++i) {
        EXPECT_EQ(reading.labels[i].width, DotsFrom(stock.width, 203));
        EXPECT_EQ(reading.labels[i].length, stock.length);
        EXPECT_EQ(DecodeOne(reading.labels[i]), c.texts[i]);
      }
    }
  }
}

// A quote or a backslash in the name or the text never ends the quoted
// data nor escapes its closing quote; a line end cannot start a command.
TEST(EplLabel, QuotesAndBackslashesInNamesAndTextsComeBackAsTyped) {
  const struct {
    std::string name, readable_name;
  } cases[] = {
      {"SAY \"HI\"", "SAY \"HI\""},
      {"C:\\BIN\\", "C:\\BIN\\"},
      {"\\\"", "\\\""},
      {"END\"\nP1\nN", "END\" P1 N"},
  };
  const LabelSetup setup = EplSetup(4 * kInch, kInch, Code128Symbology());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ZplReading reading = ReadEpl(Job(setup, c.name, {"x\"\\"}), 203);
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    ASSERT_EQ(reading.labels.size(), 1u);
    ASSERT_EQ(reading.labels[0].texts.size(), 2u);
    EXPECT_EQ(reading.labels[0].texts[0].text, c.readable_name);
    EXPECT_EQ(reading.labels[0].texts[1].text, "x\"\\");
    EXPECT_EQ(DecodeOne(reading.labels[0]), "x\"\\");
  }
}

// The media settings: Q from the stock's pitch (continuous: each row's
// exact length; gap and mark: less the gap or the mark), D and S once a
// job.
TEST(EplLabel, MediaSettingsGoOncePerJobAndQFollowsTheStock) {
  LabelSetup setup = EplSetup(4 * kInch, kInch + kInch / 3);  // 270.67 dots
  setup.zpl_media.darkness = 12;
  setup.zpl_media.speed = 3;
  const struct {
    std::optional<ZplMedia::Tracking> tracking;
    std::vector<std::string> lengths;
  } cases[] = {
      {std::nullopt, {"Q247,24", "Q247,24", "Q247,24"}},
      {ZplMedia::Tracking::kGap, {"Q247,24", "Q247,24", "Q247,24"}},
      {ZplMedia::Tracking::kMark, {"Q247,B24", "Q247,B24", "Q247,B24"}},
      {ZplMedia::Tracking::kContinuous, {"Q271,0", "Q270,0", "Q271,0"}},
  };
  for (const auto& c : cases) {
    setup.zpl_media.tracking = c.tracking;
    const std::string stream = Job(setup, "", {"A1", "B2", "C3"});
    EXPECT_EQ(stream.find("\nD12\nS3\n"), 0u) << stream;
    EXPECT_EQ(stream.find("\nD", 1), std::string::npos);
    std::vector<std::string> lengths;
    for (std::size_t at = stream.find("\nQ"); at != std::string::npos; at = stream.find("\nQ", at + 1)) {
      lengths.push_back(stream.substr(at + 1, stream.find('\n', at + 1) - at - 1));
    }
    EXPECT_EQ(lengths, c.lengths);
    const ZplReading reading = ReadEpl(stream, 203);
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    EXPECT_EQ(reading.darkness, 12);
  }
}

// A give-up after any byte of a job, the printer back, the next job: the
// tracker's completion ends the cut line (never with a P), so nothing of
// the cut label prints and the next label is whole.
TEST(EplGiveUp, ACutAnywhereLeavesTheNextJobWhole) {
  LabelSetup setup = EplSetup(4 * kInch, 2 * kInch, Code128Symbology());
  setup.zpl_media.darkness = 9;
  setup.zpl_media.speed = 2;
  const std::string first = Job(setup, "SAY \"HI\" \\", {"A\"1\\"});
  const std::string next = Job(setup, "STOCK", {"B2"});
  for (std::size_t cut = 0; cut <= first.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes: " + first.substr(0, cut));
    EplTracker tracker;
    for (const char c : first.substr(0, cut)) tracker.Take(static_cast<std::uint8_t>(c));
    const std::string completion = tracker.Completion();
    EXPECT_EQ(completion.find("P1"), std::string::npos);
    for (const char c : completion) tracker.Take(static_cast<std::uint8_t>(c));
    EXPECT_EQ(tracker.Completion(), "");
    const ZplReading reading = ReadEpl(first.substr(0, cut) + completion + next, 203);
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    const bool whole = first.substr(0, cut).find("P1\n") != std::string::npos;
    if (cut > 0 && first[cut - 1] == 'P') {
      EXPECT_EQ(completion, "X\n");
    }
    ASSERT_EQ(reading.labels.size(), whole ? 2u : 1u);
    EXPECT_EQ(DecodeOne(reading.labels.back()), "B2");
  }
}

// The same through the channel: the printer given up inside the label's
// form gets the completion when it is back, before the next job.
TEST(EplGiveUp, TheChannelSendsTheCompletionBeforeTheNextLabel) {
  const LabelSetup setup = EplSetup(4 * kInch, kInch);
  const std::string whole = Job(setup, "", {"A1"});
  for (const std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{8}, whole.size() / 2, whole.size() - 3}) {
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
    StartLabelJob(sp.printer, setup);
    PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("A1")}, 0);
    ASSERT_TRUE(sp.printer.PrinterAborted());
    sp.port.print_status = 0x90;
    sp.port.wait_steps = 0;
    ASSERT_TRUE(sp.printer.CheckPrinterReady());
    StartLabelJob(sp.printer, setup);
    PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("B2")}, 0);
    EndLabelJob(sp.printer, setup);
    const ZplReading reading = ReadEpl(sp.Printed(), 203);
    ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
    ASSERT_EQ(reading.labels.size(), 1u);
    EXPECT_EQ(DecodeOne(reading.labels[0]), "B2");
  }
}

// The test pattern frames and crosses every label of the row, within the
// label's printed length.
TEST(EplLabel, TheTestPatternFramesEveryLabel) {
  LabelSetup setup = EplSetup(2 * kInch, kInch);
  setup.stock.across = 2;
  setup.stock.column_pitch_nm = 2 * kInch + kInch / 8;
  const ZplReading reading = ReadEpl(Joined(LanguageFor(setup.kind).TestPatternRow(setup.stock, 0)), 203);
  ASSERT_FALSE(reading.error) << reading.error->offset << ": " << reading.error->message;
  ASSERT_EQ(reading.labels.size(), 1u);
  const ZplDrawing& row = reading.labels[0];
  ASSERT_EQ(row.boxes.size(), 2u);
  EXPECT_EQ(row.diagonals.size(), 4u);
  EXPECT_EQ(row.boxes[1].x, DotsFrom(setup.stock.column_pitch_nm, 203));
  EXPECT_EQ(row.boxes[1].width, DotsFrom(2 * kInch, 203));
  EXPECT_EQ(row.boxes[1].height, row.length);
}

// The reader refuses what the program never sends, naming the byte, and
// a printed form with a line it cannot read.
TEST(EplPreview, RefusesWhatTheProgramNeverSends) {
  const struct {
    std::string stream;
    std::size_t offset;
  } cases[] = {
      {"N\nq400\nQ200,24\nGW1,1,1,1,x\nP1\n", 15},
      {"N\nq400\nQ200,24\nA1,1,0,4,1,1,N,\"open\nP1\n", 15},
      {"N\nq400\nQ200,24\nA1,1,0,4,1,1,N,\"a\\b\"\nP1\n", 15},
      {"A1,1,0,4,1,1,N,\"x\"\n", 0},
      {"N\nq9000\nQ200,24\nP1\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stream);
    const ZplReading reading = ReadEpl(c.stream, 203);
    ASSERT_TRUE(reading.error);
    EXPECT_EQ(reading.error->offset, c.offset) << reading.error->message;
  }
}

}  // namespace
}  // namespace sw::preview
