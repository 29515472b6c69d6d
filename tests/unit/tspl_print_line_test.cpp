// A TSPL printer given up between the CR and the LF of a row's PRINT line
// may already have acted on it at the CR: the row is in doubt, never
// counted not printed, unless the LF that finishes the line reached the
// printer, which then prints it for certain and the row counts printed.

#include <gtest/gtest.h>

#include <string>

#include "jobs/label_job.h"
#include "label/printer_language.h"
#include "recording_watch.h"
#include "scripted_port.h"

namespace sw {
namespace {

constexpr std::uint8_t kOffLine = 0x01 | 0x10;

LabelJob ThreeLabels(int across) {
  LabelJob job;
  job.name = "BIN";
  job.texts = {"A1", "B2", "C3", "D4"};
  job.setup.kind = PrinterKind::kTspl203;
  job.setup.stock.across = across;
  return job;
}

// The job on a port that refuses from the LF of the first row's PRINT line
// until the printer is given up; `finish` says whether the cut row is
// finished at once, with the printer taking bytes again.
LabelJobOutcome CutAtPrintLineEnd(const LabelJob& job, bool finish, std::string& sent) {
  ScriptedPort port;
  test::RecordingWatch watch;
  PrinterChannel printer(port, watch);
  printer.FollowCommands(CommandTrackerFor(job.setup));
  port.on_print = [&] {
    const std::string offered(port.offered.begin(), port.offered.end());
    if (offered.ends_with("PRINT 1,1\r\n") && offered.find("PRINT") == offered.rfind("PRINT")) {
      port.print_status = kOffLine;
      watch.give_up = true;
    }
  };
  const LabelJobHooks hooks{.finish_cut = [&] {
    port.print_status = 0x90;
    watch.give_up = false;
    return finish;
  }};
  const LabelJobOutcome outcome = RunLabelJob(printer, job, hooks);
  sent.assign(port.bytes.begin(), port.bytes.end());
  return outcome;
}

TEST(TsplPrintLineTest, ARowCutBetweenTheCrAndLfOfItsPrintLineIsInDoubtOrPrintedNeverNotPrinted) {
  struct Case {
    int across;
    bool finish;
    std::uint64_t printed;
    bool in_doubt;
  };
  for (const Case c : {Case{1, false, 0, true}, Case{2, false, 0, true}, Case{1, true, 1, false},
                       Case{2, true, 2, false}}) {
    SCOPED_TRACE(testing::Message() << "across " << c.across << (c.finish ? ", finished" : ", left"));
    std::string sent;
    const LabelJobOutcome outcome = CutAtPrintLineEnd(ThreeLabels(c.across), c.finish, sent);
    ASSERT_TRUE(outcome.given_up);
    EXPECT_TRUE(sent.ends_with(c.finish ? "PRINT 1,1\r\n" : "PRINT 1,1\r"));
    EXPECT_EQ(outcome.printed, c.printed);
    EXPECT_EQ(outcome.cut.may_have_printed, c.in_doubt);
    EXPECT_EQ(outcome.cut.labels, static_cast<std::uint64_t>(c.across));
    // A row in doubt is named as the cut one; one that printed is not cut.
    EXPECT_EQ(outcome.cut_label.has_value(), c.in_doubt);
    EXPECT_EQ(CutLabelWords(1, outcome.cut).find("may have printed") != std::string::npos, c.in_doubt);
  }
}

}  // namespace
}  // namespace sw
