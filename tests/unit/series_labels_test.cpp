// The numbered-series job on the scripted console and port.

#include "jobs/series_labels.h"

#include <gtest/gtest.h>

#include "label_streams.h"
#include "program_fixture.h"
#include "screen_diff.h"
#include "stream_description.h"

namespace sw {
namespace {

using test::AllAttr;
using test::TextAt;

constexpr const char* kName = "BIN";

// Queues the answers to the two number fields before anything runs, with the key that ends the
// entry as part of the string. Between construction and Run a test can still change the port or
// the stock, or type further keys, which are read after these.
struct SeriesJob {
  SeriesJob(const std::string& start, const std::string& end) {
    sp.program.LabelName = kName;
    sp.backend.Type(start);
    sp.backend.Type(end);
  }
  void Run() { RunSeriesLabels(sp.screen, sp.printer, sp.program.label_setup, sp.program.LabelName); }
  test::ScriptedProgram sp;
};

TEST(SeriesLabels, WhichNumbersPrint) {
  struct Case {
    std::string start, end;
    std::vector<std::string> printed;
  };
  // What does not read as a number counts as 0: an empty field, 12A, a lone minus, even 5 with a
  // space after it. The count keeps its fraction and is rounded for the label, so 2.5 prints as 3
  // and 3.5 as 4.
  const Case cases[] = {
      {"1\r", "3\r", {"1", "2", "3"}},
      {"5\r", "5\r", {"5"}},
      {"9\r", "2\r", {"9"}},  // start past the end: one label
      {"007\r", "9\r", {"7", "8", "9"}},
      {"000\r", "1\r", {"0", "1"}},
      {"\r", "0\r", {"0"}},
      {"12A\r", "1\r", {"0", "1"}},
      {"5 \r", "0\r", {"0"}},
      {"-\r", "0\r", {"0"}},
      {"2.5\r", "4\r", {"3", "4"}},  // 2.5 and 3.5 rounded; 4.5 is past the end
      {"-2\r", "1\r", {"-2", "-1", "0", "1"}},
      {"1E3\r", "1000\r", {"1000"}},
      {"99999999999\r", "99999999999\r", {"99999999999"}},
  };
  for (const Case& c : cases) {
    SeriesJob job(c.start, c.end);
    job.Run();
    EXPECT_TRUE(test::SameStream(test::SeriesJobBytes(kName, c.printed), job.sp.Printed()))
        << c.start << " " << c.end;
    // No key may be left over, or a field ended before it had read its whole answer.
    EXPECT_EQ(job.sp.backend.KeysLeft(), 0u);
  }
}

TEST(SeriesLabels, EntryScreen) {
  SeriesJob job("0012\r", "");
  job.sp.backend.record_frames_at_key_reads = true;
  // With nothing typed for the ending field, its first key read runs out of script and throws,
  // which leaves that field's screen as the last recorded frame.
  EXPECT_THROW(job.Run(), ScriptExhausted);
  const ScreenModel& s = job.sp.backend.frames_at_key_reads.back();  // the ending field
  EXPECT_EQ(TextAt(s, 31, 4, 24), "PRINTING BARCODE LABELS ");
  EXPECT_TRUE(AllAttr(s, 31, 4, 24, 12));
  EXPECT_EQ(TextAt(s, 35, 9, 8), "ESC Menu");
  EXPECT_TRUE(AllAttr(s, 35, 9, 3, 0x20));
  // The entry 0012 is redrawn as the number it was read as, and blanks replace the rest of the
  // 11-cell field.
  EXPECT_EQ(TextAt(s, 17, 12, 42), "ENTER STARTING BARCODE NUMBER  12         ");
  EXPECT_EQ(TextAt(s, 18, 14, 41), "ENTER ENDING BARCODE NUMBER   ...........");
  EXPECT_TRUE(AllAttr(s, 17, 12, 29, 0x07));
  // The cursor counts from 0 and TextAt from 1: the first dot, at column 48 of row 14, is 47 and
  // 13 here.
  EXPECT_EQ(s.cursor_column, 47);
  EXPECT_EQ(s.cursor_row, 13);
}

TEST(SeriesLabels, EscInEitherFieldReturnsAtOnceWithNothingPrinted) {
  {
    SeriesJob job("12\x1b", "");
    job.Run();
    EXPECT_TRUE(job.sp.port.offered.empty());
    EXPECT_EQ(TextAt(job.sp.Screen(), 18, 14, 27), std::string(27, ' '));  // never shown
    EXPECT_EQ(job.sp.screen.EntryStatus, EntryCancelled);
  }
  {
    SeriesJob job("1\r", "5\x1b");
    job.Run();
    EXPECT_TRUE(job.sp.port.offered.empty());
    // The second prompt stays on the screen, which shows that the cancel came in the ending field.
    EXPECT_EQ(TextAt(job.sp.Screen(), 18, 14, 27), "ENTER ENDING BARCODE NUMBER");
  }
}

TEST(SeriesLabels, EachNumberStandsAloneOnRowTwelve) {
  SeriesJob job("-10\r", "-8\r");
  std::vector<std::string> shown;
  const std::size_t label = test::SeriesJobBytes(kName, {"-10"}).size();
  job.sp.port.on_print = [&] {
    const std::size_t n = job.sp.port.offered.size();
    // The hook sees the stream grow byte by byte. The samples are the first byte of the first
    // label, the first of the second, and a byte inside the third: label is the size for -10, and
    // the shorter -9 takes fewer bytes, so 2 * label is already past the second.
    if (n == 1 || n == label + 1 || n == 2 * label) shown.push_back(TextAt(job.sp.Screen(), 52, 12, 8));
  };
  job.Run();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "  -10   ");
  // If the old number were not wiped, the 0 of -10 would stay and the row would read -90.
  EXPECT_EQ(shown[1], "  -9    ");
  EXPECT_EQ(shown[2], "  -8    ");
  EXPECT_EQ(TextAt(job.sp.Screen(), 24, 12, 28), std::string(28, ' '));  // cleared at the end
}

// At this size adding one leaves the number as it was, so the count never reaches 3E12 and the
// same label repeats until the operator stops it. The keys are typed at the last byte of the third
// label, so the stream must end there, with no fourth.
TEST(SeriesLabels, LargeNumbersStopCountingUntilEscAndY) {
  SeriesJob job("2E12\r", "3E12\r");
  const std::size_t label = test::SeriesJobBytes(kName, {"2000000000000"}).size();
  job.sp.port.on_print = [&] {
    if (job.sp.port.offered.size() == 3 * label) job.sp.backend.Type({kKeyEsc, 'Y'});
  };
  job.Run();
  EXPECT_TRUE(test::SameStream(
      test::SeriesJobBytes(kName, {"2000000000000", "2000000000000", "2000000000000"}), job.sp.Printed()));
  EXPECT_EQ(TextAt(job.sp.Screen(), 25, 12, 34), "PRINTING OF BARCODE LABELS ABORTED");
}

TEST(SeriesLabels, EscThenNGoesOn) {
  SeriesJob job("1\r", "2\r");
  // These keys wait behind the two answers, so they are read once printing has begun. The single
  // bell shows that the question was asked once.
  job.sp.backend.Type({kKeyEsc, 'N'});
  job.Run();
  EXPECT_TRUE(test::SameStream(test::SeriesJobBytes(kName, {"1", "2"}), job.sp.Printed()));
  EXPECT_EQ(job.sp.backend.bells, 1);
}

TEST(SeriesLabels, NumberTooLongForALabelIsRefusedWithAnErrorBox) {
  // 1E28 has 29 digits, one more than a label holds.
  SeriesJob job("1E28\r", "1\r");
  job.sp.backend.record_frames_at_key_reads = true;
  job.sp.backend.Type("x");
  job.Run();
  EXPECT_TRUE(job.sp.port.offered.empty());
  EXPECT_EQ(job.sp.backend.Beeps(), 1);
  // The x that dismisses the box is the last key read, so the last frame shows the box still open.
  const ScreenModel& box = job.sp.backend.frames_at_key_reads.back();
  EXPECT_EQ(TextAt(box, 32, 10, 16), "NUMBER TOO LARGE");
  EXPECT_EQ(TextAt(box, 28, 12, 25), "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(job.sp.screen.popups.Depth(), 0);
}

// On 2-inch stock the bars of a 2-digit number pass the label's right
// edge: the series' end is refused before anything prints.
TEST(SeriesLabels, AnEndThatDoesNotFitANamedStockIsRefused) {
  for (const char* end : {"10\r", "9\r"}) {
    SeriesJob job("1\r", end);
    job.sp.program.label_setup.stock.width_nm = 2 * kNanometresPerInch;
    job.sp.backend.Type("x");
    job.Run();
    // Both sides are bools: nothing may be offered for 10, and something must be for 9.
    EXPECT_EQ(job.sp.port.offered.empty(), std::string(end) == "10\r") << end;
  }
}

TEST(SeriesLabels, LongestNumberThatFitsIsPrintedAndShownCutOffAtTheEdge) {
  SeriesJob job("9E27\r", "1\r");  // 28 digits
  job.sp.backend.record_frames_at_key_reads = true;
  ScreenModel printing;
  // Keeps the screen as of the last byte sent, since the number's row is cleared when the job
  // ends.
  job.sp.port.on_print = [&] { printing = job.sp.Screen(); };
  job.Run();
  const std::string number = "9" + std::string(27, '0');
  EXPECT_TRUE(test::SameStream(test::SeriesJobBytes(kName, {number}), job.sp.Printed()));
  // Written from column 54, the number is cut off at column 80 and never
  // runs onto the next row.
  EXPECT_EQ(TextAt(printing, 54, 12, 27), number.substr(0, 27));
  EXPECT_EQ(test::RowText(printing, 13), std::string(80, ' '));
}

TEST(SeriesLabels, PrinterGivenUpAtTheNoticeStopsBeforeTheNextLabel) {
  SeriesJob job("1\r", "3\r");
  job.sp.backend.gradual_typing = true;  // Esc is typed while the notice shows
  job.sp.port.on_print = [&] {
    // The printer drops out at the 30th byte. The count must still be 30 at the end: once Esc
    // gives the printer up, no further byte goes out.
    if (job.sp.port.offered.size() == 30) {
      job.sp.port.print_status = 0x08;
      job.sp.backend.Type({kKeyEsc});
    }
  };
  job.Run();
  EXPECT_EQ(job.sp.port.offered.size(), 30u);
  EXPECT_EQ(TextAt(job.sp.Screen(), 25, 12, 34), "PRINTING OF BARCODE LABELS ABORTED");
}

}  // namespace
}  // namespace sw
