// A printer given up anywhere in a label, then ready again: the channel
// finishes the command it was left inside before anything else, so the
// next job's labels come out whole and scan. Read back with the preview's
// interpreter, which refuses any stream a printer would misread.

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_output.h"
#include "label/printer_language.h"
#include "label/label_grid.h"
#include "label/printer_language.h"
#include "label/label_setup.h"
#include "label_streams.h"
#include "preview/paper_renderer.h"
#include "preview/stream_interpreter.h"
#include "program_fixture.h"
#include "recording_watch.h"

namespace sw::preview {
namespace {

constexpr std::uint8_t kOffLine = 0x01 | 0x10;

struct Kind {
  PrinterKind kind;
  PinKind pins;
  int inch;
  std::size_t parse_every;   // offsets looked at
  std::size_t decode_every;  // of those, the ones whose next job is scanned
};

std::string Decode(const Paper& paper, int top, int inch) {
  const GreyImage image = RenderBand(paper, 300, top, inch);
  const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39));
  return result.isValid() ? result.text() : "<none>";
}

// Prints the label A1, given up (Esc at the notice) after the printer took
// `taken` bytes of it, then finds the printer ready again. Returns where
// the next job's bytes begin.
std::size_t GiveUpInsideALabel(test::ScriptedProgram& sp, const LabelSetup& setup, std::size_t taken) {
  sp.port.on_print = [&sp, taken] {
    if (sp.port.offered.size() == taken + 1) sp.port.print_status = kOffLine;
  };
  // Esc once the notice shows, while the next attempt waits.
  sp.port.wait_steps = 1;
  sp.port.on_wait = [&sp] {
    if (sp.backend.bells > 0) sp.backend.Type({kKeyEsc});
  };
  PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("A1")}, 0);
  EXPECT_TRUE(sp.printer.PrinterAborted());
  sp.port.print_status = 0x90;
  sp.port.wait_steps = 0;
  sp.printer.CheckPrinterReady();
  return sp.port.bytes.size();
}

TEST(GiveUpCompletion, AfterAGiveUpAnywhereInALabelTheNextJobsLabelsScan) {
  for (const Kind& k : {Kind{PrinterKind::kNinePin, PinKind::kNine, 216, 1, 97},
                        Kind{PrinterKind::kTwentyFourPin, PinKind::kTwentyFour, 180, 11, 499}}) {
    const std::size_t label_size = test::TypedJobBytes("", {"A1"}, k.kind).size();
    LabelSetup setup;
    setup.kind = k.kind;
    for (std::size_t taken = 0; taken < label_size; taken += k.parse_every) {
      SCOPED_TRACE(std::to_string(k.inch) + " to the inch, given up after " + std::to_string(taken) +
                   " bytes");
      test::ScriptedProgram sp;
      const std::size_t next_job = GiveUpInsideALabel(sp, setup, taken);
      PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("B2")}, 0);
      EndLabelJob(sp.printer);

      // The whole stream reads as a printer would take it.
      const ParseResult whole = ParsePrinterStream(sp.port.bytes, k.pins);
      ASSERT_FALSE(whole.error) << "byte " << whole.error->offset << ": " << whole.error->message;
      if (taken % k.decode_every != 0) continue;
      const std::vector<std::uint8_t> before(sp.port.bytes.begin(),
                                             sp.port.bytes.begin() + static_cast<std::ptrdiff_t>(next_job));
      const ParseResult first = ParsePrinterStream(before, k.pins);
      ASSERT_FALSE(first.error);
      EXPECT_EQ(Decode(whole.paper, first.paper.feed, k.inch), "B2");
    }
  }
}

// With the label grid known, the completion also feeds to the next label's
// top: wherever in a label the printer was given up, the next job's labels
// begin exactly on a multiple of the pitch, and scan. A pitch of one and a
// half inches is only another number.
TEST(GiveUpCompletion, AfterAGiveUpAnywhereInALabelTheNextJobStartsOnTheLabelGrid) {
  struct Case {
    PrinterKind kind;
    PinKind pins;
    int inch;
    std::int64_t pitch_nm;
    std::size_t every;         // offsets looked at
    std::size_t decode_every;  // of those, the ones whose next job is scanned
  };
  for (const Case& c :
       {Case{PrinterKind::kNinePin, PinKind::kNine, 216, kNanometresPerInch, 7, 301},
        Case{PrinterKind::kTwentyFourPin, PinKind::kTwentyFour, 180, kNanometresPerInch, 29, 1009},
        Case{PrinterKind::kNinePin, PinKind::kNine, 216, 3 * kNanometresPerInch / 2, 53, 1}}) {
    LabelSetup setup;
    setup.kind = c.kind;
    setup.stock.pitch_nm = c.pitch_nm;
    const std::int64_t pitch = LabelGrid{.units_per_inch = c.inch, .pitch_nm = c.pitch_nm}.LabelTop(1);
    // The label and its advance on this stock.
    ScriptedPort scratch;
    test::RecordingWatch watch;
    PrinterChannel channel(scratch, watch);
    PrintTypedRow(channel, setup, "", std::array{std::string_view("A1")}, 0);
    const std::size_t label_size = scratch.bytes.size();
    for (std::size_t taken = 0; taken < label_size; taken += c.every) {
      SCOPED_TRACE(std::to_string(c.inch) + " to the inch, pitch " + std::to_string(pitch) +
                   ", given up after " + std::to_string(taken) + " bytes");
      test::ScriptedProgram sp;
      sp.printer.FollowCommands(CommandTrackerFor(setup));
      const std::size_t next_job = GiveUpInsideALabel(sp, setup, taken);
      PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("B2")}, 0);
      PrintTypedRow(sp.printer, setup, "", std::array{std::string_view("C3")}, 0);
      EndLabelJob(sp.printer);

      const ParseResult whole = ParsePrinterStream(sp.port.bytes, c.pins);
      ASSERT_FALSE(whole.error) << "byte " << whole.error->offset << ": " << whole.error->message;
      const std::vector<std::uint8_t> before(sp.port.bytes.begin(),
                                             sp.port.bytes.begin() + static_cast<std::ptrdiff_t>(next_job));
      const ParseResult first = ParsePrinterStream(before, c.pins);
      ASSERT_FALSE(first.error);
      const int top = first.paper.feed;
      // Cut before the paper moved, the printer is on the first label's top
      // still; after that, it moves on to the second's, never further.
      EXPECT_TRUE(top == 0 || top == pitch) << top;
      if (taken % c.decode_every != 0) continue;
      EXPECT_EQ(Decode(whole.paper, top, c.inch), "B2");
      EXPECT_EQ(Decode(whole.paper, top + static_cast<int>(pitch), c.inch), "C3");
    }
  }
}

}  // namespace
}  // namespace sw::preview
