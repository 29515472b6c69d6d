// What fits a label: the language measures the symbol and its quiet zones
// against the stock's label; every mode asks it, and a job is refused
// before anything prints when a text passes the label's right edge.

#include <gtest/gtest.h>

#include <string>

#include "app/command_line.h"
#include "app/command_run.h"
#include "label/printer_language.h"
#include "scripted_host.h"
#include "scripted_port.h"

namespace sw {
namespace {

constexpr std::int64_t kInch = kNanometresPerInch;

TEST(LabelFit, TheLongestTextIsWhatTheStocksLabelHolds) {
  struct Case {
    const char* what;
    PrinterKind kind;
    LabelStock stock;
    std::size_t longest;
  };
  const Case cases[] = {
      // The one-across 3.5 in stock keeps its 28 characters on either head.
      {"the seed stock", PrinterKind::kNinePin, {}, 28},
      {"the seed stock, 24 pins", PrinterKind::kTwentyFourPin, {.pitch_nm = 3 * kInch / 2}, 28},
      // 5 characters of margin, 21 columns a character, a 10-column quiet zone.
      {"4 in", PrinterKind::kNinePin, {.width_nm = 4 * kInch, .pitch_nm = 3 * kInch / 2}, 17},
      {"4 in, 24 pins", PrinterKind::kTwentyFourPin, {.width_nm = 4 * kInch}, 17},
      {"two across 3.9 in", PrinterKind::kNinePin, {.width_nm = 39 * kInch / 10, .across = 2}, 17},
      // The margin before a short text is wide: one character on 2 in,
      // nothing under it.
      {"four across 1.95 in", PrinterKind::kNinePin,
       {.width_nm = 195 * kInch / 100, .across = 4, .column_pitch_nm = 2 * kInch}, 0},
      {"2 in", PrinterKind::kNinePin, {.width_nm = 2 * kInch}, 1},
      {"ZPL 203 dpi on 2 in", PrinterKind::kZpl203, {.width_nm = 2 * kInch}, 9},
      {"ZPL 203 dpi on 3.5 in", PrinterKind::kZpl203, {}, 19},
  };
  for (const Case& c : cases) {
    LabelSetup setup;
    setup.kind = c.kind;
    setup.stock = c.stock;
    EXPECT_EQ(LanguageFor(c.kind).LongestText(setup), c.longest) << c.what;
  }
}

// The dot-matrix stock of the fault report: 9-character texts on 1.95 in
// labels four across reached 0.66 in into the next label.
TEST(LabelFit, TheCommandLineRefusesATextPastTheLabelsEdge) {
  const CommandLine command = ParseCommandLine(
      {"series", "--stock", "1.95in x 1in", "--across", "4", "--column-pitch", "2in", "100000001", "100000004"},
      nullptr);
  ASSERT_EQ(command.command, Command::kSeries) << command.text;
  ScriptedPort port;
  test::ScriptedHost host;
  EXPECT_EQ(RunCommand(command, port, host), kExitUsage);
  EXPECT_EQ(host.told,
            "stripewright: 100000001 does not fit the label: its bars carry 9 characters, and the longest text that "
            "fits carries 0\n");
  EXPECT_TRUE(port.bytes.empty());
}

}  // namespace
}  // namespace sw
