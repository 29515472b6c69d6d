// Label stock other than one-inch one-across: where the printer languages
// put each row of labels, the advance between rows over long jobs, the
// offsets, and the stocks a printer refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/command_line.h"
#include "app/command_run.h"
#include "jobs/job_output.h"
#include "label/label_drawing.h"
#include "label/printer_language.h"
#include "label/stock_placement.h"
#include "label_streams.h"
#include "program_fixture.h"
#include "scripted_host.h"
#include "stream_description.h"

namespace sw {
namespace {

constexpr PrinterKind kNine = PrinterKind::kNinePin;
constexpr PrinterKind kTwentyFour = PrinterKind::kTwentyFourPin;
constexpr std::int64_t kInch = kNanometresPerInch;
constexpr std::int64_t kMm = kNanometresPerMillimetre;

// The paper a stream moves, in the printer's steps: line ends at the
// spacing in force (1/6 inch until ESC "3" n), ESC "J" n; graphics and
// ESC "$" are stepped over.
struct Motion {
  int per_inch = 216;
  int spacing = 36;
  std::int64_t feed = 0;

  void Follow(std::string_view bytes) {
    auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (at(i) == '\n') feed += spacing;
      if (at(i) != 27) continue;
      const char command = bytes[++i];
      if (command == '2') spacing = per_inch / 6;
      if (command == '3') spacing = at(++i);
      if (command == 'J') feed += at(++i);
      if (command == '$') i += 2;
      if (command == 'L') i += 2 + at(i + 1) + 256u * at(i + 2);
      if (command == '*') i += 3 + 3 * (at(i + 2) + 256u * at(i + 3));
    }
  }
  void Follow(const PrinterWrites& writes) {
    for (const std::string& write : writes) Follow(write);
  }
};

int StepsPerInch(PrinterKind kind) { return kind == kNine ? 216 : 180; }

struct Pitch {
  const char* name;
  std::int64_t pitch_nm;
  std::int64_t rows;  // a long job: rounding each row on its own would be far off by its end
};
const Pitch kPitches[] = {
    {"25 mm", 25 * kMm, 100'000},      {"15/16 in", 15 * kInch / 16, 100'000}, {"1 in", kInch, 10'000},
    {"1.5 in", 3 * kInch / 2, 10'000}, {"38.1 mm", 381 * kMm / 10, 10'000},    {"3 in", 3 * kInch, 10'000},
    {"2-15/16 in", 47 * kInch / 16, 10'000}, {"22 in", 22 * kInch, 10'000},
};

// Over long jobs (100,000 rows of the pitches that are no whole number of
// steps) the top of every row lies within half a step of k × pitch: each advance is worked out from the exact place, not rounded on
// its own. The row itself moves the paper by the label's own length.
TEST(LabelStockLayout, NoPitchDriftsOverALongJob) {
  for (const PrinterKind kind : {kNine, kTwentyFour}) {
    const PrinterLanguage& language = LanguageFor(kind);
    const std::vector<LabelDrawing> row{DrawLabel("", "")};
    for (const Pitch& pitch : kPitches) {
      SCOPED_TRACE(std::string(pitch.name) + (kind == kNine ? " on 9 pins" : " on 24 pins"));
      LabelStock stock;
      stock.pitch_nm = pitch.pitch_nm;
      ASSERT_EQ(CheckStockFits({kind, stock, {}, {}}), "");
      // The label leaves the spacing at 2 steps for the advance.
      Motion motion{StepsPerInch(kind), 2};
      Motion label{StepsPerInch(kind)};
      label.Follow(language.Row(LabelSetup{kind, stock, {}, {}}, {row, 0}));
      ASSERT_EQ(label.feed, language.LabelSteps());
      std::int64_t worst = 0;  // twice the distance, in steps × inch
      for (std::int64_t k = 0; k < pitch.rows; ++k) {
        const std::int64_t off = 2 * (motion.feed * kInch - k * pitch.pitch_nm * motion.per_inch);
        worst = std::max(worst, off < 0 ? -off : off);
        if (worst > kInch) break;
        motion.feed += label.feed;
        motion.Follow(language.RowAdvance(stock, k, k % 2 ? LabelJobKind::kTyped : LabelJobKind::kSeries));
      }
      EXPECT_LE(worst, kInch) << "a row's top is " << static_cast<double>(worst) / 2 / kInch << " steps off";
    }
  }
}

// ESC "J" carries only what one-inch stock does not: the line ends stay
// those of the one-inch advance, so the default stream is today's.
TEST(LabelStockLayout, AdvanceKeepsTheOneInchLineEnds) {
  struct Case {
    PrinterKind kind;
    std::int64_t pitch_nm;
    std::string advance;  // after a series label
  };
  const std::string le = "\r\n";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const Case cases[] = {
      {kNine, kInch, times(le, 39)},
      {kTwentyFour, kInch, times(le, 32)},
      // 1.5 in: 324 - 138 = 186 steps, 78 of them as line ends.
      {kNine, 3 * kInch / 2, std::string("\x1B\x4A\x6C", 3) + times(le, 39)},
      // 15/16 in: 202.5 steps; the first row ends at 203 (halves upwards).
      {kNine, 15 * kInch / 16, std::string("\x1B\x4A\x01", 3) + times(le, 32)},
      // 3 in on 24 pins: 540 - 116 = 424 = 255 + 105 + 64.
      {kTwentyFour, 3 * kInch, std::string("\x1B\x4A\xFF\x1B\x4A\x69", 6) + times(le, 32)},
  };
  for (const Case& c : cases) {
    LabelStock stock;
    stock.pitch_nm = c.pitch_nm;
    std::string advance;
    for (const std::string& write : LanguageFor(c.kind).RowAdvance(stock, 0, LabelJobKind::kSeries)) advance += write;
    EXPECT_TRUE(test::SameStream(c.advance, advance)) << c.pitch_nm;
  }
}

// Two labels side by side on a 2-across stock with offsets: one name line,
// the same passes and one readable line for both, the second label's
// parts placed by ESC "$" at its column; the top offset fed first.
TEST(LabelStockLayout, ARowDrawsItsLabelsOnTheSamePassesAtTheirColumns) {
  LabelStock stock;
  stock.width_nm = 2 * kInch;
  stock.across = 2;
  stock.column_pitch_nm = 41 * kInch / 20;  // 2.05 in: 123/60
  stock.left_nm = kInch / 10;               // 6/60
  stock.top_nm = 5 * kInch / 216;
  const std::vector<LabelDrawing> labels{DrawLabel("N", "A1"), DrawLabel("N", "B2")};
  const PrinterWrites writes = LanguageFor(kNine).Row(LabelSetup{kNine, stock, {}, {}}, {labels, 0});
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[0], std::string("\x1B\x4A\x05", 3));
  // 1 space of left offset and 16 of centring; the second at 6 + 123 + 96 sixtieths.
  EXPECT_EQ(writes[1], std::string("\x1B\x33\x02") + std::string(17, ' ') + "N" + std::string("\x1B\x24\xE1\x00", 4) +
                           "N\r\n");
  const std::string& pass = writes[17];
  const std::size_t second = pass.find(std::string("\x1B\x24", 2));
  ASSERT_NE(second, std::string::npos);
  // The margin of a 2-character text is 13 positions: 6 + 123 + 78 sixtieths.
  EXPECT_EQ(pass.substr(0, 14), std::string(14, ' '));
  EXPECT_EQ(pass.substr(second, 4), std::string("\x1B\x24\xCF\x00", 4));
  EXPECT_EQ(pass.size(), 14 + 4 * 25 + 4 + 4 * 25 + 2u);
  Motion motion{216};
  motion.Follow(writes);
  EXPECT_EQ(motion.feed, 5 + 138);
}

// On one-across one-inch stock a row is the label as it always was: a
// typed and a series job of every length of text, both kinds.
TEST(LabelStockLayout, DefaultStockRowsAreTheOneLabelStreams) {
  using PrintRow = void (*)(PrinterChannel&, const LabelSetup&, std::string_view, std::span<const std::string_view>,
                            std::int64_t);
  using JobBytes = std::string (*)(const std::string&, const std::vector<std::string>&, PrinterKind);
  struct Job {
    const char* name;
    PrintRow print;
    JobBytes expected;
  };
  const Job jobs[] = {
      {"typed", PrintTypedRow, test::TypedJobBytes},
      {"series", PrintSeriesRow, test::SeriesJobBytes},
  };
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 28; ++n) texts.push_back(std::string(n, static_cast<char>('A' + n % 26)));
  for (const Job& job : jobs) {
    for (const PrinterKind kind : {kNine, kTwentyFour}) {
      test::ScriptedProgram sp;
      LabelSetup setup;
      setup.kind = kind;
      for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string_view text = texts[k];
        job.print(sp.printer, setup, "NAME", {&text, 1}, static_cast<std::int64_t>(k));
      }
      EXPECT_TRUE(test::SameStream(job.expected("NAME", texts, kind), sp.Printed()))
          << job.name << ", " << NameOf(kind);
    }
  }
}

// A test-pattern pass marks every label of the row and moves one pitch;
// on a pitch too short for five rows of marks it prints fewer.
TEST(LabelStockLayout, TestPatternMarksEveryLabelOfARowAndMovesOnePitch) {
  LabelStock stock;
  stock.width_nm = 2 * kInch;
  stock.across = 3;
  stock.pitch_nm = 25 * kMm;
  const PrinterWrites pass = LanguageFor(kTwentyFour).TestPatternRow(stock, 0);
  const std::string mark = " " + std::string(19, '*');
  EXPECT_EQ(pass[0], mark + std::string("\x1B\x24\x78\x00", 4) + mark + std::string("\x1B\x24\xF0\x00", 4) + mark + "\r\n");
  Motion motion{180, 30};
  motion.Follow(pass);
  EXPECT_EQ(motion.feed, 177);  // 25 mm is 177.2/180 inch

  stock.across = 1;
  stock.pitch_nm = 138 * kInch / 216;
  int rows = 0;
  for (const std::string& write : LanguageFor(kNine).TestPatternRow(stock, 0)) rows += write.find('*') != std::string::npos;
  EXPECT_EQ(rows, 4);
}

// The command line hands the layout rows as the menu does: three labels on
// 2-across stock are rows (1, 2) and (3, blank), counted one by one; the
// test pattern is a pass per row of the stock.
TEST(LabelStockLayout, CommandLineRunsPrintRowsOfTheStock) {
  LabelSetup setup;
  setup.stock.across = 2;
  setup.stock.width_nm = 3 * kInch;
  setup.stock.pitch_nm = 3 * kInch / 2;
  struct Case {
    std::vector<std::string> arguments;
    std::string list;
    std::string summary;
  };
  test::ScriptedProgram menu;
  const std::vector<std::string_view> first{"A", "B"};
  const std::vector<std::string_view> second{"C"};
  PrintTypedRow(menu.printer, setup, "", first, 0);
  PrintTypedRow(menu.printer, setup, "", second, 1);
  EndLabelJob(menu.printer, setup);
  const std::string typed = menu.Printed();
  test::ScriptedProgram pattern;
  StartTestPattern(pattern.printer, setup);
  for (int row = 0; row < 3; ++row) PrintTestPatternPass(pattern.printer, setup, row);
  const Case cases[] = {
      {{"print"}, "A\nB\nC\n", "printed 3 of 3 labels\n"},
      {{"test-pattern", "--passes", "3"}, "", "printed 3 of 3 test patterns\n"},
  };
  for (const Case& c : cases) {
    CommandLine command = ParseCommandLine(c.arguments, nullptr);
    command.label = setup;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.list.data(), c.list.size()), static_cast<ssize_t>(c.list.size()));
    close(fds[1]);
    ScriptedPort port;
    test::ScriptedHost host;
    EXPECT_EQ(RunCommand(command, port, host, fds[0]), 0);
    close(fds[0]);
    EXPECT_TRUE(test::SameStream(c.list.empty() ? pattern.Printed() : typed, std::string(port.bytes.begin(), port.bytes.end())));
    EXPECT_TRUE(host.told.ends_with(c.summary)) << host.told;
  }
}

TEST(LabelStockLayout, StockThatDoesNotFitIsRefusedNamingTheLimit) {
  struct Case {
    PrinterKind kind;
    LabelStock stock;
    std::string error;
  };
  LabelStock four_across;
  four_across.width_nm = 5 * kInch / 2;
  four_across.across = 4;
  LabelStock wide_carriage = four_across;
  wide_carriage.carriage_nm = 136 * kInch / 10;
  LabelStock short_pitch;
  short_pitch.pitch_nm = 137 * kInch / 216;
  LabelStock just_fits_nine;
  just_fits_nine.pitch_nm = 138 * kInch / 216 + 1;
  LabelStock past_carriage;
  past_carriage.left_nm = 5 * kInch;
  LabelStock too_long;
  too_long.pitch_nm = 23 * kInch;
  LabelStock narrow_columns = four_across;
  narrow_columns.carriage_nm = 136 * kInch / 10;
  narrow_columns.column_pitch_nm = 2 * kInch;
  const Case cases[] = {
      {kNine, LabelStock{}, ""},
      {kNine, four_across, "4 labels across reach 10 in, past the 8 in carriage"},
      {kNine, wide_carriage, ""},
      {kNine, short_pitch, "a pitch of 0.634 in is shorter than the label: it needs 138/216 in"},
      {kNine, just_fits_nine, ""},
      // The 24-pin label is 116/180 inch, a little longer.
      {kTwentyFour, just_fits_nine, "a pitch of 0.639 in is shorter than the label: it needs 116/180 in"},
      {kNine, past_carriage, "a label 3.5 in wide from 5 in reaches 8.5 in, past the 8 in carriage"},
      {kNine, too_long, "a pitch of 23 in is longer than the 22 in the printer feeds"},
      {kNine, narrow_columns, "a column pitch of 2 in is narrower than the 2.5 in label"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckStockFits({c.kind, c.stock, {}, {}}), c.error);
}

}  // namespace
}  // namespace sw
