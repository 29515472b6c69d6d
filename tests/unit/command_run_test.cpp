// Command runs on a scripted port and a scripted host: the printer gets what
// the menu's jobs send for the same labels, every input is checked before a
// byte goes out, and a run that stops says how far it came.

#include "app/command_run.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "label/printer_commands.h"
#include "label_streams.h"
#include "scripted_host.h"
#include "scripted_port.h"
#include "stream_description.h"

namespace sw {
namespace {

// The answer the tests put into print_status, end_job_status or drain_answers to make the scripted
// printer refuse; 0x90 is the ready answer used beside it.
constexpr std::uint8_t kOffLine = 0x01 | 0x10;
// A std::string, so that + can join it to the expected streams. It stands last in the jobs that
// print labels and first in those that print test patterns.
const std::string kSpacingReset(kSpacingOneSixth);

// A run of the arguments with `list` as standard input.
struct CommandRunner {
  // The list is written in full before anything reads from the pipe, so it has to fit into the
  // pipe's buffer; a longer one would block here for good.
  explicit CommandRunner(std::vector<std::string> arguments, const std::string& list = "") {
    command = ParseCommandLine(arguments, nullptr);
    int fds[2];
    if (pipe(fds) != 0) ADD_FAILURE() << "no pipe";
    if (!list.empty() && write(fds[1], list.data(), list.size()) != static_cast<ssize_t>(list.size())) {
      ADD_FAILURE() << "list not written";
    }
    // With the write end closed, the reader meets the end of input after the last byte of the
    // list. Left open, it would wait for more.
    close(fds[1]);
    input = fds[0];
  }
  // The runner owns the pipe's read end and closes it after the run, so `input` stays valid for as
  // long as the runner lives.
  ~CommandRunner() { close(input); }
  int Go() { return RunCommand(command, port, host, input); }
  // What the printer accepted. A refused byte is counted in port.offered but is missing here,
  // which is why the tests below stop at offered byte 100 and expect 99.
  std::string Printed() const { return std::string(port.bytes.begin(), port.bytes.end()); }

  CommandLine command;
  ScriptedPort port;
  test::ScriptedHost host;
  int input = -1;
};

TEST(CommandRun, PrintsWhatTheMenusJobsPrintForTheSameLabels) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string list;
    std::string printed;
    std::string summary;
  };
  // The first list covers lower case, a CR before the LF, an empty line and a last line without an
  // end. With two copies, A and B make A A B B, so --skip 3 leaves the last B. In a series, 007
  // loses its zeros, a start past the end still prints once, and 2.5 to 4 prints 3 and 4, halves
  // going up.
  const Case cases[] = {
      {"a list",
       {"print", "--name", "STOCKROOM"},
       "A1\npart-0042\r\n\nBIN 7/C",
       test::TypedJobBytes("STOCKROOM", {"A1", "PART-0042", "BIN 7/C"}) + kSpacingReset,
       "printed 3 of 3 labels\n"},
      {"copies in a row",
       {"print", "--copies", "2"},
       "A\nB\n",
       test::TypedJobBytes("", {"A", "A", "B", "B"}) + kSpacingReset,
       "printed 4 of 4 labels\n"},
      {"resumed",
       {"print", "--copies", "2", "--skip", "3"},
       "A\nB\n",
       test::TypedJobBytes("", {"B"}) + kSpacingReset,
       "printed 1 of 1 label after skipping 3 of 4\n"},
      {"a series",
       {"series", "--name", "BIN", "007", "10"},
       "",
       test::SeriesJobBytes("BIN", {"7", "8", "9", "10"}) + kSpacingReset,
       "printed 4 of 4 labels\n"},
      {"a series that starts past its end",
       {"series", "5", "1"},
       "",
       test::SeriesJobBytes("", {"5"}) + kSpacingReset,
       "printed 1 of 1 label\n"},
      {"a series of halves",
       {"series", "2.5", "4"},
       "",
       test::SeriesJobBytes("", {"3", "4"}) + kSpacingReset,
       "printed 2 of 2 labels\n"},
      {"test patterns",
       {"test-pattern", "--passes", "2"},
       "",
       kSpacingReset + test::TestPatternPassBytes() + test::TestPatternPassBytes(),
       "printed 2 of 2 test patterns\n"},
      {"test patterns resumed",
       {"test-pattern", "--passes", "3", "--skip", "2"},
       "",
       kSpacingReset + test::TestPatternPassBytes(),
       "printed 1 of 1 test pattern after skipping 2 of 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandRunner run(c.arguments, c.list);
    EXPECT_EQ(run.Go(), 0);
    EXPECT_TRUE(test::SameStream(c.printed, run.Printed()));
    // The comparison covers everything the run said: away from a terminal there is no progress
    // line, just the summary.
    EXPECT_EQ(run.host.told, c.summary);
    EXPECT_EQ(run.port.closes, 1);  // the printer is free once the run is over
  }
}

TEST(CommandRun, RefusesBadInputBeforeAnythingIsPrinted) {
  struct Case {
    std::vector<std::string> arguments;
    std::string list;
    std::string message;
  };
  // Positions are line:column, so the # in the second line of A1, B#2 is at 2:2. Two labels in
  // three copies make 6, over a limit of 5; 1E30 needs 31 digits, over 28; 1 to 11 is 11 labels,
  // over 10. From 2E12 on, adding 1 gives the same number again, so that series is refused instead
  // of running for ever.
  const Case cases[] = {
      {{"print"},
       "A1\nB#2\n",
       "stripewright: standard input:2:2: '#' cannot be printed in a Code 39 barcode\n"},
      {{"print"}, "", "stripewright: standard input: the list holds no labels\n"},
      {{"print", "--max-labels", "2"},
       "A\nB\nC\n",
       "stripewright: standard input:3:1: more than 2 labels in one list\n"},
      {{"print", "--skip", "2"}, "A\nB\n", "stripewright: --skip 2 leaves none of the 2 labels to print\n"},
      // The limit counts labels, each copy one.
      {{"print", "--max-labels", "5", "--copies", "3"},
       "A\nB\n",
       "stripewright: the list holds 6 labels with their copies, more than the 5 of --max-labels\n"},
      {{"series", "1E30", "2E30"},
       "",
       "stripewright: NUMBER TOO LARGE: 1E30 is written with more than the 28 characters a label holds\n"},
      {{"series", "2E12", "3E12"},
       "",
       "stripewright: the series from 2E12 to 3E12 never ends: from 2000000000000 on, adding 1 no longer "
       "changes "
       "the number\n"},
      {{"series", "--max-labels", "10", "1", "11"},
       "",
       "stripewright: the series from 1 to 11 holds more than 10 labels\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CommandRunner run(c.arguments, c.list);
    EXPECT_EQ(run.Go(), kExitUsage);
    EXPECT_EQ(run.host.told, c.message);
    EXPECT_TRUE(run.port.offered.empty());
    // Not even a status query: the input is judged before the run starts to wait for a printer, so
    // a bad list is reported with the printer switched off too.
    EXPECT_EQ(run.port.status_queries, 0);
  }
}

TEST(CommandRun, APrinterNotReadyWithinTheWaitEndsTheRunWithNothingPrinted) {
  CommandRunner run({"print", "--wait", "5"}, "A\nB\n");
  run.port.status = 0x00;
  // The port's reason is set into the message between "not ready: " and the semicolon; the tests
  // that leave it empty expect the message without that part.
  run.port.reason = "/dev/lp0: no such device";
  EXPECT_EQ(run.Go(), kExitPrinterNotReady);
  EXPECT_TRUE(run.port.offered.empty());
  EXPECT_GE(run.host.clock_ms, 5000);
  // The wait of 5 s is measured on the host's scripted clock. The upper bound leaves room for the
  // last sleep to run past the limit, but not for a second wait.
  EXPECT_LT(run.host.clock_ms, 7000);
  EXPECT_EQ(run.host.told,
            "stripewright: the printer is not ready: /dev/lp0: no such device; asking again for up to 5 s\n"
            "printed 0 of 2 labels\n");
}

TEST(CommandRun, APrinterThatStopsMidRunLeavesWholeLabelsAndSaysHowToResume) {
  CommandRunner run({"print", "--wait", "3"}, "A\nB\nC\n");
  // These bytes lack the closing spacing reset, so they are also the exact beginning of the
  // three-label job, and their size marks where label 3 starts.
  const std::string two_labels = test::TypedJobBytes("", {"A", "B"});
  // The printer stops in the middle of the third label.
  run.port.on_print = [&] {
    // The hook sees a byte already counted as offered but not yet accepted. Setting the status at
    // byte 100 of label 3 therefore refuses that byte, and 99 get through.
    if (run.port.offered.size() == two_labels.size() + 100) run.port.print_status = kOffLine;
  };
  EXPECT_EQ(run.Go(), kExitPrinterNotReady);
  EXPECT_TRUE(test::SameStream(two_labels + test::LabelBytes("", "C").substr(0, 99), run.Printed()));
  // The third label was cut inside a command, and the printer did not come
  // back to take what finishes it: the stock needs lining up first.
  EXPECT_EQ(run.host.told,
            "stripewright: the printer is not ready; asking again for up to 3 s\n"
            "stripewright: label 3 was cut after 99 bytes: the printer may still be inside a command and "
            "the stock off the label grid; switch the printer off and on and line the stock up "
            "(stripewright test-pattern) before going on\n"
            "printed 2 of 3 labels; label 3 was cut: line the stock up (stripewright test-pattern), then resume with "
            "--skip 2\n");
}

// Given up 99 bytes into the third label, 4 columns into its second
// graphics cell: a capture file takes the cut label back, so that --skip 2
// is exact; a printer that is ready again at once gets the 17 columns its
// cell still expects, a line end and the feed from 34/216 inch to the next
// label's top, ESC "J" 182.
TEST(CommandRun, AGiveUpInsideALabelLeavesTheStockOnTheLabelGrid) {
  const std::string two_labels = test::TypedJobBytes("", {"A", "B"});
  const std::string cut = test::LabelBytes("", "C").substr(0, 99);
  struct Case {
    const char* name;
    bool capture_file;
    std::string printed;
    std::string said;
  };
  // The cut cell has 4 of its 21 columns, hence 17 zero bytes; they need the count constructor, as
  // a literal would end at the first zero. In the feed, \xb6 is 182, and 34 + 182 makes 216/216
  // inch. The J is no hex digit, so it ends the \x1b escape before it.
  const Case cases[] = {
      {"capture file", true, two_labels,
       "stripewright: label 3 was cut after 99 bytes, which were taken out of the capture file again\n"},
      {"printer back at once", false, two_labels + cut + std::string(17, '\0') + "\r\n\x1bJ\xb6",
       "stripewright: label 3 was cut after 99 bytes; the printer got what finishes it and feeds to the "
       "next label\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRunner run({"print", "--wait", "1"}, "A\nB\nC\n");
    // Decides between the two endings: a port that can take bytes back drops the 99 bytes of the
    // cut label, while one that cannot must be sent the rest of the command.
    run.port.takes_back = c.capture_file;
    run.port.on_print = [&] {
      if (run.port.offered.size() == two_labels.size() + 100) run.port.print_status = kOffLine;
    };
    // Ready again once the wait is over and the printer given up.
    run.host.on_sleep = [&] {
      // 1000 ms is the --wait of 1 s. A printer ready any sooner would answer within the wait, and
      // the give-up this test is about would not happen.
      if (run.host.clock_ms >= 1000) run.port.print_status = 0x90;
    };
    EXPECT_EQ(run.Go(), kExitPrinterNotReady);
    EXPECT_TRUE(test::SameStream(c.printed, run.Printed()));
    // The earlier "asking again" line is left out of the comparison. The advice is a plain --skip
    // 2 with no word about lining up, because both endings leave the stock on the grid.
    EXPECT_TRUE(run.host.told.ends_with(c.said + "printed 2 of 3 labels; resume with --skip 2\n"))
        << run.host.told;
  }
}

TEST(CommandRun, AStopSignalLetsTheLabelBeingPrintedFinish) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    CommandRunner run({"series", "1", "5"});
    const std::string one_label = test::SeriesJobBytes("", {"1"});
    run.port.on_print = [&] {
      // The signal arrives 10 bytes into the second label, so a run that stopped at once would
      // leave that label cut.
      if (run.port.offered.size() == one_label.size() + 10) run.host.Stop(signal_number);
    };
    // The shell's convention for a program ended by a signal: 130 for SIGINT, 143 for SIGTERM.
    EXPECT_EQ(run.Go(), 128 + signal_number);
    // The second label, whole, and the job's end.
    EXPECT_TRUE(test::SameStream(test::SeriesJobBytes("", {"1", "2"}) + kSpacingReset, run.Printed()));
    EXPECT_EQ(run.host.told, "printed 2 of 5 labels; resume with --skip 2\n");
  }
}

TEST(CommandRun, AStopSignalWhileThePrinterRefusesGivesItUp) {
  CommandRunner run({"print", "--wait", "60"}, "A\nB\n");
  // The port's status is left alone, so the run gets past the first readiness check and is refused
  // at the first byte it prints.
  run.port.print_status = kOffLine;
  run.host.on_sleep = [&] {
    // The test for equality needs a sleep that ends exactly at 2000 ms on the scripted clock.
    if (run.host.clock_ms == 2000) run.host.Stop(SIGINT);
  };
  // The signal decides the exit status here, not the printer's refusal, and the clock shows that
  // the 60 s were not waited out.
  EXPECT_EQ(run.Go(), 128 + SIGINT);
  EXPECT_LT(run.host.clock_ms, 3000);
  // No label is reported as cut, since the printer took no byte, and with nothing printed there is
  // no --skip to advise.
  EXPECT_EQ(run.host.told,
            "stripewright: the printer is not ready; asking again for up to 60 s\n"
            "printed 0 of 2 labels\n");
}

TEST(CommandRun, OnATerminalAProgressLineIsRedrawnInPlace) {
  CommandRunner run({"print"}, "SKU-0036\nA\n");
  run.host.terminal = true;
  EXPECT_EQ(run.Go(), 0);
  // The carriage return goes back to the start of the line. A is padded with 7 blanks to the 8
  // characters of SKU-0036, or the old label's tail would stay visible; the line end keeps the
  // summary off the progress line.
  EXPECT_EQ(run.host.told, "\rlabel 1/2  SKU-0036\rlabel 2/2  A       \nprinted 2 of 2 labels\n");
}

TEST(CommandRun, EachRunIsTitledAndItsSummarySaysWhereTheJobWent) {
  struct Case {
    std::vector<std::string> arguments;
    std::string list;
    std::string title;
    std::string told;
  };
  const std::string job = "job labels-42 queued on labels";
  // The title counts the labels this run prints: two copies of A less one skipped is 1 label. An
  // empty name leaves no gap in it, and test patterns go without a count. Case is spelled out
  // because a braced list in a range for needs elements of a stated type.
  for (const Case& c :
       {Case{{"print", "--name", "DOCK"},
             "A\nB\n",
             "STRIPEWRIGHT DOCK 2 labels",
             "printed 2 of 2 labels; " + job + "\n"},
        Case{{"print", "--copies", "2", "--skip", "1"},
             "A\n",
             "STRIPEWRIGHT 1 label",
             "printed 1 of 1 label after skipping 1 of 2; " + job + "\n"},
        Case{{"series", "7", "10"}, "", "STRIPEWRIGHT 4 labels", "printed 4 of 4 labels; " + job + "\n"},
        Case{{"test-pattern", "--passes", "2"},
             "",
             "STRIPEWRIGHT test pattern",
             "printed 2 of 2 test patterns; " + job + "\n"}}) {
    CommandRunner run(c.arguments, c.list);
    run.port.job_summary = job;
    EXPECT_EQ(run.Go(), 0) << c.title;
    // Comparing the whole list also proves that the job is titled once.
    EXPECT_EQ(run.port.titles, std::vector<std::string>{c.title});
    EXPECT_EQ(run.host.told, c.told);
  }
}

TEST(CommandRun, APrinterGivenUpIsClosedAndTheSummarySaysWhatTheJobHolds) {
  CommandRunner run({"print", "--wait", "1"}, "A\nB\nC\n");
  const std::string two_labels = test::TypedJobBytes("", {"A", "B"});
  run.port.on_print = [&] {
    if (run.port.offered.size() == two_labels.size() + 100) run.port.print_status = kOffLine;
  };
  // The port's own account of the job follows the resume advice, so the user learns both where to
  // go on and what is still queued.
  run.port.job_summary = "job labels-7 holds the labels printed so far; cancel labels-7 removes it";
  EXPECT_EQ(run.Go(), kExitPrinterNotReady);
  EXPECT_EQ(run.port.closes, 1);
  EXPECT_TRUE(
      run.host.told.ends_with("printed 2 of 3 labels; label 3 was cut: line the stock up (stripewright "
                                     "test-pattern), then resume with --skip 2; " +
                                     run.port.job_summary + "\n"))
      << run.host.told;
}

// The spooler's side: a job whose close goes unanswered for the whole --wait
// may or may not print, and a job ended there prints nothing at all.
TEST(CommandRun, AnUnansweredCloseIsAskedForTheWholeWaitAndEndsTheRunWithStatusOne) {
  CommandRunner run({"print", "--wait", "3"}, "A\nB\n");
  // The labels themselves are accepted; just the request to end the job is refused. The run
  // repeats it until the 3 s are over, hence at least two job_ends but a single close.
  run.port.end_job_status = kOffLine;
  run.port.reason = "queue labels: scheduler not answering";
  run.port.job_summary = "job labels-7 not closed (scheduler not answering), whether it prints is not known";
  EXPECT_EQ(run.Go(), kExitPrinterNotReady);
  EXPECT_GE(run.port.job_ends, 2);
  EXPECT_EQ(run.port.closes, 1);
  // Both labels went out, so the summary counts 2 of 2 and advises no --skip, although the exit
  // status reports a failure.
  EXPECT_TRUE(run.host.told.ends_with("printed 2 of 2 labels; " + run.port.job_summary + "\n")) << run.host.told;
}

TEST(CommandRun, AJobLostOnTheSpoolerStopsAtOnceAndTheAdviceStartsAtTheRunsFirstLabel) {
  CommandRunner run({"print", "--skip", "1"}, "A\nB\nC\nD\n");
  // The first drain succeeds and the second reports the loss. Because job_lost is set, the run
  // neither drains a third time nor tries to end the job.
  run.port.drain_answers = {0x90, kOffLine};
  run.port.job_lost = true;
  run.port.job_summary = "job labels-7 was cancelled on the spooler: 2 labels will not print";
  EXPECT_EQ(run.Go(), kExitPrinterNotReady);
  EXPECT_EQ(run.port.drains, 2);
  EXPECT_EQ(run.port.job_ends, 0);
  // No "asking again": the run ends with the summary alone.
  EXPECT_EQ(run.host.told,
            "printed 0 of 3 labels after skipping 1 of 4; resume with --skip 1; " + run.port.job_summary + "\n");
}

// A network printer that resets the connection at the end of the job loses
// every byte of it: the labels this run printed count as not printed, also
// after a --skip.
TEST(CommandRun, LabelsThePrinterMayHaveLostAreNotCountedAfterASkipEither) {
  struct LosingPort : ScriptedPort {
    // Puts every byte accepted so far in doubt and returns an empty answer, which the run treats
    // as a printer that is not ready.
    PortAnswer PortEndJob() override {
      lost = bytes.size();
      return {};
    }
    // Hands the count over once and clears it, so that asking again does not report the same bytes
    // as lost twice.
    std::uint64_t PortTakeBytesInDoubt() override { return std::exchange(lost, 0); }
    std::uint64_t lost = 0;
  };
  // CommandRunner holds a plain ScriptedPort by value, so this test sets up the port, the host and
  // the pipe itself.
  LosingPort port;
  test::ScriptedHost host;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "A\nB\nC\nD\n", 8), 8);
  close(fds[1]);
  EXPECT_EQ(RunCommand(ParseCommandLine({"print", "--skip", "2"}, nullptr), port, host, fds[0]),
            kExitPrinterNotReady);
  close(fds[0]);
  // Two numberings meet here: --skip 2 counts from the start of the list, while "labels 1 to 2 of
  // the job" are the first two this run sent, C and D.
  EXPECT_TRUE(host.told.starts_with("printed 0 of 2 labels after skipping 2 of 4; resume with --skip 2; labels 1 "
                                    "to 2 of the job may not have printed"))
      << host.told;
}

TEST(CommandRun, ASkippedRunSaysWhatItPrintedAndWhatItSkipped) {
  // Three copies make A A A B B B C C C. Skipping 4 leaves B B C C C, 5 of 9. Both Bs get printed
  // and the first C is cut: it is label 7 counted from the start of the list, and resuming skips 4
  // + 2 = 6.
  CommandRunner run({"print", "--copies", "3", "--skip", "4", "--wait", "1"}, "A\nB\nC\n");
  // The printer stops in the third label this run prints.
  const std::string two_labels = test::TypedJobBytes("", {"B", "B"});
  run.port.on_print = [&] {
    if (run.port.offered.size() == two_labels.size() + 100) run.port.print_status = kOffLine;
  };
  EXPECT_EQ(run.Go(), kExitPrinterNotReady);
  EXPECT_TRUE(run.host.told.ends_with("printed 2 of 5 labels after skipping 4 of 9; label 7 was cut: line the stock up "
                                     "(stripewright test-pattern), then resume with --skip 6\n"))
      << run.host.told;
}

TEST(CommandRun, AStopSignalWhileTheListIsReadEndsTheRunWithNothingPrinted) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    // A list whose writer never ends it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "A1\n", 3), 3);
    ScriptedPort port;
    test::ScriptedHost host;
    // The stop is requested before the run starts, so it is already pending when the list is read.
    // The write end stays open until the run has returned, so a read that ignored the stop would
    // hang the test.
    host.Stop(signal_number);
    EXPECT_EQ(RunCommand(ParseCommandLine({"print"}, nullptr), port, host, fds[0]), 128 + signal_number);
    close(fds[0]);
    close(fds[1]);
    // Not even a "printed 0 of" summary: with the list unfinished, there is no number of labels to
    // count against.
    EXPECT_EQ(host.told, "");
    EXPECT_TRUE(port.offered.empty());
    EXPECT_EQ(port.status_queries, 0);
  }
}

TEST(CommandRun, StandardOutputThatCannotTakeTheLabelsEndsTheRunAtOnce) {
  {
    CommandRunner run({"print", "-p", "-"}, "A\n");
    run.host.output_terminal = true;
    EXPECT_EQ(run.Go(), kExitUsage);
    EXPECT_EQ(run.host.told,
              "stripewright: --printer - sends the printer's bytes to standard output, which is a terminal; "
              "send them to a file or a program (| lp -o raw)\n");
    EXPECT_EQ(run.port.status_queries, 0);
  }
  {
    // The program reading it has ended inside the second label: the cut
    // label is named, as for any printer.
    CommandRunner run({"print", "-p", "-", "--wait", "86400"}, "A\nB\n");
    const std::string one_label = test::TypedJobBytes("", {"A"});
    run.port.reason = "standard output: the program reading it has ended";
    run.port.on_print = [&] {
      if (run.port.offered.size() == one_label.size() + 10) {
        run.port.print_status = kOffLine;
        // The refusal alone would start the wait; this flag tells the run that the reader cannot
        // return, so it stops asking.
        run.host.output_reader_gone = true;
      }
    };
    EXPECT_EQ(run.Go(), kExitPrinterNotReady);
    EXPECT_LT(run.host.clock_ms, 1000);
    EXPECT_EQ(run.host.told,
              "stripewright: the printer is not ready: standard output: the program reading it has ended; it "
              "cannot come back\n"
              "printed 1 of 2 labels; label 2 was cut: line the stock up (stripewright test-pattern), then resume with "
            "--skip 1\n");
  }
}

TEST(CommandRun, TheProgressLineIsCutToTheTerminalsWidth) {
  CommandRunner run({"print"}, "SKU-0036\nA\n");
  run.host.terminal = true;
  run.host.columns = 12;
  EXPECT_EQ(run.Go(), 0);
  // "label 1/2" and its two blanks take 11 characters, one less than the 12 columns. The last
  // column stays free, as writing into it can make a terminal wrap, and then \r would no longer
  // return to the same line.
  EXPECT_EQ(run.host.told, "\rlabel 1/2  \rlabel 2/2  \nprinted 2 of 2 labels\n");
}

}  // namespace
}  // namespace sw
