// Spooler queues from end to end: the real binary, in a pseudo-terminal and
// on the command line, printing to a raw queue of a private scheduler that
// the tests start (never the system's), whose printer is a listener of the
// test. The jobs arrive byte for byte as the same jobs do anywhere else.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "label_streams.h"
#include "menu_driver.h"
#include "private_queue.h"
#include "private_scheduler.h"
#include "pty_session.h"
#include "stream_description.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::EndProgram;
using test::ExitStatus;
using test::MenuShown;
using test::PassLabelStockPrompt;
using test::PrivateScheduler;
using test::PtySession;
using test::StartLabelJob;
using test::VtermScreen;

const std::string kSpacingReset = "\x1b\x32";

// Polls `done` for up to `timeout`.
template <class Done>
bool Eventually(Done done, std::chrono::milliseconds timeout = 10000ms) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The environment of a run that prints to cups:labels of `scheduler`, with
// nothing of the machine's printing setup read (HOME a fresh folder).
test::EnvironmentChanges SpoolerEnvironment(const PrivateScheduler& scheduler, const fs::path& home) {
  return {{"CUPS_SERVER", scheduler.Server()},
          {"STRIPEWRIGHT_PRINTER", "cups:labels"},
          {"HOME", home.string()},
          {"CUPS_SERVERROOT", home.string()},
          {"LPDEST", std::nullopt},
          {"PRINTER", std::nullopt},
          {"STRIPEWRIGHT_PINS", std::nullopt}};
}

// The first job the scheduler lists on the queue: "labels-7".
std::string FirstJobOn(PrivateScheduler& scheduler) {
  std::string listed;
  if (!scheduler.Tool({"lpstat", "-o", "labels"}, &listed)) return {};
  return listed.substr(0, listed.find(' '));
}

// "job labels-7 ...": where the menu says it.
bool SaysJobOnRow22(const VtermScreen& screen, const std::string& words) {
  return screen.Text(1, 22, 80).find(words) != std::string::npos;
}

// One scheduler for the fixture, with the raw queue "labels" printing to a
// listener; every test starts with the queue enabled and accepting.
class SpoolerE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { queue_ = new test::PrivateQueue; }
  static void TearDownTestSuite() { delete queue_; }
  void SetUp() override {
    ASSERT_EQ(queue_->failure(), "");
    ASSERT_TRUE(queue_->Ready());
    std::string pattern = (fs::temp_directory_path() / "stripewright-spooler-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
  }
  void TearDown() override { fs::remove_all(home_); }

  // The scheduler the user's configuration names is the test's; nothing
  // else of the machine's printing setup is read.
  test::EnvironmentChanges Environment() const { return SpoolerEnvironment(scheduler_, home_); }
  std::unique_ptr<PtySession> StartMenu() {
    PtySession::Options options;
    for (const auto& [name, value] : Environment()) options.environment[name] = value;
    auto session = std::make_unique<PtySession>(std::vector<std::string>{STRIPEWRIGHT_BINARY}, options);
    EXPECT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
    return session;
  }
  std::unique_ptr<ChildProcess> StartCommand(const std::vector<std::string>& arguments,
                                             const std::string& list) {
    std::vector<std::string> argv{STRIPEWRIGHT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.environment = Environment();
    options.input = list;
    return std::make_unique<ChildProcess>(argv, options);
  }
  std::vector<std::string> NewJobs(std::size_t count) { return queue_->NewJobs(count); }

  static test::PrivateQueue* queue_;
  PrivateScheduler& scheduler_ = queue_->scheduler;
  fs::path home_;
};

test::PrivateQueue* SpoolerE2eTest::queue_ = nullptr;

TEST_F(SpoolerE2eTest, TheMenusLabelJobsArriveByteForByteAndTheMenuSaysWhereTheyWent) {
  auto session = StartMenu();
  StartLabelJob(*session, '2', "STOCKROOM");
  ASSERT_TRUE(session->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << session->Dump();
  session->Send("A1\rpart-0042\rBIN 7/C\rQUIT\r");
  ASSERT_TRUE(session->WaitFor(
      [](const VtermScreen& s) { return MenuShown(s) && SaysJobOnRow22(s, "queued"); }, 30000ms))
      << session->Dump();
  session->Inspect([](const VtermScreen& s) {
    const std::string row = s.Text(1, 22, 80);
    EXPECT_NE(row.find("job labels-"), std::string::npos) << row;
    EXPECT_NE(row.find(" queued on labels"), std::string::npos) << row;
  });
  StartLabelJob(*session, '3', "BIN");
  ASSERT_TRUE(session->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << session->Dump();
  session->Send("98\r102\r");
  EndProgram(*session);

  const std::vector<std::string> jobs = NewJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(test::SameStream(
      jobs[0], test::TypedJobBytes("STOCKROOM", {"A1", "PART-0042", "BIN 7/C"}) + kSpacingReset));
  EXPECT_TRUE(
      test::SameStream(jobs[1], test::SeriesJobBytes("BIN", test::NumberTexts(98, 102)) + kSpacingReset));
}

TEST_F(SpoolerE2eTest, TheCommandLinesJobsArriveByteForByteAndItsSummaryNamesTheJob) {
  auto print = StartCommand({"print", "--name", "STOCKROOM"}, "A1\nPART-0042\nBIN 7/C\n");
  ASSERT_TRUE(print->Wait().has_value());
  auto series = StartCommand({"series", "--name", "BIN", "007", "10"}, "");
  ASSERT_TRUE(series->Wait().has_value());
  for (ChildProcess* run : {print.get(), series.get()}) {
    const std::string errors = run->Errors();
    EXPECT_TRUE(errors.starts_with("printed ") && errors.find("; job labels-") != std::string::npos &&
                errors.ends_with(" queued on labels\n"))
        << errors;
  }
  const std::vector<std::string> jobs = NewJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(test::SameStream(
      jobs[0], test::TypedJobBytes("STOCKROOM", {"A1", "PART-0042", "BIN 7/C"}) + kSpacingReset));
  EXPECT_TRUE(
      test::SameStream(jobs[1], test::SeriesJobBytes("BIN", test::NumberTexts(7, 10)) + kSpacingReset));
}

// Two desks at once: each run is one whole job, one after the other.
TEST_F(SpoolerE2eTest, TwoProgramsPrintingToOneQueueAtOnceGiveTwoWholeJobs) {
  std::string list;
  for (const std::string& n : test::NumberTexts(1, 40)) list += "PART-" + n + "\n";
  auto left = StartCommand({"print", "--name", "LEFT DESK"}, list);
  auto right = StartCommand({"print", "--name", "RIGHT DESK"}, list);
  ASSERT_TRUE(left->Wait().has_value());
  ASSERT_TRUE(right->Wait().has_value());
  std::vector<std::string> texts;
  for (const std::string& n : test::NumberTexts(1, 40)) texts.push_back("PART-" + n);
  std::vector<std::string> expected{test::TypedJobBytes("LEFT DESK", texts) + kSpacingReset,
                                    test::TypedJobBytes("RIGHT DESK", texts) + kSpacingReset};
  std::vector<std::string> jobs = NewJobs(2);
  std::sort(jobs.begin(), jobs.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(test::SameStream(jobs[0], expected[0]));
  EXPECT_TRUE(test::SameStream(jobs[1], expected[1]));
}

TEST_F(SpoolerE2eTest, AStoppedQueueHoldsTheJobAtThePopUpWithItsReasonUntilItIsStarted) {
  ASSERT_TRUE(scheduler_.Tool({"cupsdisable", "labels"}));
  auto session = StartMenu();
  PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(21, 14, "  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT"))
      << session->Dump();
  EXPECT_EQ(session->Text(30, 12, 27), " ERROR - PRINTER OFF LINE  ");
  EXPECT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return s.Text(1, 24, 80).find("queue labels: stopped by the administrator") != std::string::npos;
  })) << session->Dump();
  ASSERT_TRUE(scheduler_.Tool({"cupsenable", "labels"}));
  session->Send(" ");
  ASSERT_TRUE(session->WaitForText(20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N")) << session->Dump();
  session->Send("n");
  ASSERT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return MenuShown(s) && SaysJobOnRow22(s, "queued");
  })) << session->Dump();
  EndProgram(*session);
  EXPECT_EQ(NewJobs(1), std::vector<std::string>{kSpacingReset + test::TestPatternPassBytes()});
}

// Esc at the off-line notice gives the printer up: the spooler job is
// closed with the whole labels it holds, which print once the queue is
// started again, and the menu says how to remove the job.
TEST_F(SpoolerE2eTest, EscGivesUpAndTheJobKeepsTheWholeLabelsPrintedSoFar) {
  auto session = StartMenu();
  StartLabelJob(*session, '3', "BIN");
  ASSERT_TRUE(session->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << session->Dump();
  session->Send("1\r100000\r");
  // Once the first labels are in the job, the queue stops.
  for (int tries = 0; tries < 3000 && scheduler_.SpooledDocuments() == 0; ++tries)
    std::this_thread::sleep_for(5ms);
  ASSERT_GT(scheduler_.SpooledDocuments(), 0) << session->Dump();
  ASSERT_TRUE(scheduler_.Tool({"cupsdisable", "labels"}));
  ASSERT_TRUE(session->WaitForText(35, 20, "PRINTER OFF LINE!", 10000ms)) << session->Dump();
  EXPECT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return s.Text(1, 22, 80).find("queue labels: stopped by the administrator") != std::string::npos;
  })) << session->Dump();
  session->Send("\x1b");
  ASSERT_TRUE(session->WaitFor(
      [](const VtermScreen& s) { return MenuShown(s) && SaysJobOnRow22(s, "holds"); }, 10000ms))
      << session->Dump();
  const std::string row = session->Text(1, 22, 80);
  const std::size_t name = row.find("labels-");
  ASSERT_NE(name, std::string::npos) << row;
  const std::string job = row.substr(name, row.find(' ', name) - name);
  EXPECT_NE(row.find("job " + job + " holds the labels printed so far; cancel " + job + " removes it"),
            std::string::npos)
      << row;
  EndProgram(*session);
  ASSERT_TRUE(scheduler_.Tool({"cupsenable", "labels"}));
  const std::vector<std::string> jobs = NewJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  // Whole labels from the first on, and not the whole series.
  std::string expected;
  int labels = 0;
  while (expected.size() < jobs[0].size())
    expected += test::SeriesJobBytes("BIN", {std::to_string(++labels)});
  EXPECT_TRUE(test::SameStream(jobs[0], expected));
  EXPECT_GE(labels, 1);
  EXPECT_LT(labels, 100000);
}

// A scheduler that takes connections but never answers, and one that is
// gone: the readiness check says why within the time-out, and Esc leaves.
TEST(SpoolerGoneE2eTest, ASilentOrDeadSchedulerIsNotReadyWithItsReasonNeverAHang) {
  test::PrivateQueue queue;
  ASSERT_EQ(queue.failure(), "");
  PrivateScheduler& scheduler = queue.scheduler;
  PtySession::Options options;
  options.environment["STRIPEWRIGHT_PRINTER"] = scheduler.QueueUri("labels");
  PtySession session({STRIPEWRIGHT_BINARY}, options);
  ASSERT_TRUE(session.WaitFor(MenuShown)) << session.Dump();
  const std::string name = "queue labels on " + scheduler.Server();
  for (const char* what : {"scheduler not answering", "scheduler not running (connection refused)"}) {
    SCOPED_TRACE(what);
    if (std::string(what) == "scheduler not answering") {
      scheduler.Stop();
    } else {
      scheduler.Continue();
      scheduler.Kill();
    }
    PassLabelStockPrompt(session, '1');
    ASSERT_TRUE(session.WaitForText(21, 14, "  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT", 10000ms))
        << session.Dump();
    EXPECT_TRUE(session.WaitFor([&](const VtermScreen& s) {
      return s.Text(1, 24, 80).find(name + ": " + what) != std::string::npos;
    })) << session.Dump();
    session.Send("\x1b");
    ASSERT_TRUE(session.WaitForText(26, 24, "PRESS SPACE BAR TO CONTIUE")) << session.Dump();
    session.Send("q");
    ASSERT_TRUE(session.WaitFor(MenuShown)) << session.Dump();
  }
  EndProgram(session);
}

// The scheduler stopped and started again, and killed and started again,
// while a run waits for its stopped queue: a lost connection is one more
// "not ready", never the end of the program.
TEST_F(SpoolerE2eTest, ASchedulerRestartedUnderAWaitingRunIsAskedAgainAndTheJobPrints) {
  ASSERT_TRUE(scheduler_.Tool({"cupsdisable", "labels"}));
  auto run = StartCommand({"print", "--wait", "60", "--name", "DOCK"}, "A1\nB2\n");
  ASSERT_TRUE(Eventually([&] {
    return run->Errors().find("stopped by the administrator") != std::string::npos;
  })) << run->Errors();
  for (const bool killed : {false, true}) {
    ASSERT_TRUE(scheduler_.Restart(killed)) << scheduler_.failure();
    // Long enough for the run to ask on its old connection.
    std::this_thread::sleep_for(1500ms);
  }
  ASSERT_TRUE(scheduler_.Tool({"cupsenable", "labels"}));
  const std::optional<int> status = run->Wait(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(ExitStatus(*status), 0) << run->Errors();
  EXPECT_TRUE(run->Errors().ends_with(" queued on labels\n")) << run->Errors();
  const std::vector<std::string> jobs = NewJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(test::SameStream(jobs[0], test::TypedJobBytes("DOCK", {"A1", "B2"}) + kSpacingReset));
}

// The full-screen program at the off-line pop-up of a stopped queue, the
// scheduler restarted meanwhile: Space asks again on the broken connection,
// which is one more "not ready", and the job prints once the queue runs.
TEST_F(SpoolerE2eTest, TheMenuOutlivesASchedulerRestartedUnderItsPopUp) {
  ASSERT_TRUE(scheduler_.Tool({"cupsdisable", "labels"}));
  auto session = StartMenu();
  PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(21, 14, "  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT"))
      << session->Dump();
  ASSERT_TRUE(scheduler_.Restart()) << scheduler_.failure();
  ASSERT_TRUE(scheduler_.Tool({"cupsenable", "labels"}));
  session->Send(" ");
  ASSERT_TRUE(session->WaitForText(21, 14, "  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT"))
      << session->Dump();
  EXPECT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return s.Text(1, 24, 80).find("queue labels: connection to the scheduler lost") != std::string::npos;
  })) << session->Dump();
  session->Send(" ");
  ASSERT_TRUE(session->WaitForText(20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N")) << session->Dump();
  session->Send("n");
  ASSERT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return MenuShown(s) && SaysJobOnRow22(s, "queued");
  })) << session->Dump();
  EndProgram(*session);
  EXPECT_EQ(NewJobs(1), std::vector<std::string>{kSpacingReset + test::TestPatternPassBytes()});
}

// `cancel labels-N` and `cancel -a` while a long series is being sent: the
// run stops within about a second, prints nothing and says so.
TEST_F(SpoolerE2eTest, AJobCancelledOnTheSpoolerStopsTheCommandLineRunAndIsNeverReportedPrinted) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "cancel -a" : "cancel labels-N");
    ASSERT_TRUE(queue_->Ready());
    auto run = StartCommand({"series", "--wait", "60", "1", "100000"}, "");
    std::string job;
    ASSERT_TRUE(Eventually([&] { return (job = FirstJobOn(scheduler_)).starts_with("labels-"); }))
        << run->Errors();
    ASSERT_TRUE(scheduler_.Tool(all ? std::vector<std::string>{"cancel", "-a"}
                                    : std::vector<std::string>{"cancel", job}));
    const std::optional<int> status = run->Wait(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(ExitStatus(*status), 1);
    const std::string errors = run->Errors();
    EXPECT_TRUE(
        errors.starts_with("printed 0 of 100000 labels; job " + job + " was cancelled on the spooler: "))
        << errors;
    EXPECT_TRUE(errors.ends_with(" labels will not print\n")) << errors;
    EXPECT_EQ(errors.find("not ready"), std::string::npos) << errors;
  }
}

TEST_F(SpoolerE2eTest, AJobCancelledOnTheSpoolerStopsTheMenusJobAndRow22SaysSo) {
  auto session = StartMenu();
  StartLabelJob(*session, '3', "BIN");
  ASSERT_TRUE(session->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << session->Dump();
  session->Send("1\r100000\r");
  ASSERT_TRUE(Eventually([&] { return scheduler_.SpooledDocuments() > 0; })) << session->Dump();
  ASSERT_TRUE(scheduler_.Tool({"cancel", "-a"}));
  ASSERT_TRUE(session->WaitFor(
      [](const VtermScreen& s) { return MenuShown(s) && SaysJobOnRow22(s, "was cancelled on the spooler"); },
      10000ms))
      << session->Dump();
  const std::string row = session->Text(1, 22, 80);
  EXPECT_NE(row.find(" labels will not print"), std::string::npos) << row;
  EndProgram(*session);
}

// One pass or several, a test-pattern run of the command line is one job,
// as every run of it is.
TEST_F(SpoolerE2eTest, ATestPatternRunOfTwoPassesIsOneJob) {
  auto run = StartCommand({"test-pattern", "--passes", "2"}, "");
  const std::optional<int> status = run->Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(ExitStatus(*status), 0) << run->Errors();
  EXPECT_EQ(NewJobs(1), std::vector<std::string>{kSpacingReset + test::TestPatternPassBytes() +
                                                 test::TestPatternPassBytes()});
}

// A job the spooler no longer has (its queue deleted, the scheduler killed
// and started again mid-job) is final: the run ends at once, none of the
// job's labels print, the advice starts at the run's own first label, and
// there is no job left to cancel. Each case spoils its scheduler.
TEST(SpoolerLostJobE2eTest, AJobTheSpoolerNoLongerHasEndsTheRunWithTheTrueAdvice) {
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "queue deleted" : "scheduler killed and restarted");
    test::PrivateQueue queue;
    ASSERT_EQ(queue.failure(), "");
    PrivateScheduler& scheduler = queue.scheduler;
    std::string home = (fs::temp_directory_path() / "stripewright-lost-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    ChildProcess::Options options;
    options.environment = SpoolerEnvironment(scheduler, home);
    ChildProcess run({STRIPEWRIGHT_BINARY, "series", "--wait", "60", "--skip", "3", "1", "100000"}, options);
    ASSERT_TRUE(Eventually([&] { return scheduler.SpooledDocuments() > 0; })) << run.Errors();
    const std::string job = FirstJobOn(scheduler);
    if (deleted) {
      ASSERT_TRUE(scheduler.Tool({"lpadmin", "-x", "labels"}));
    } else {
      ASSERT_TRUE(scheduler.Restart(true)) << scheduler.failure();
    }
    const std::optional<int> status = run.Wait(20s);
    fs::remove_all(home);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(ExitStatus(*status), 1);
    const std::string errors = run.Errors();
    const std::string summary = errors.substr(errors.rfind("printed "));
    EXPECT_TRUE(summary.starts_with("printed 0 of 99997 labels after skipping 3 of 100000; resume with --skip 3; job " +
                                    job + " "))
        << errors;
    EXPECT_NE(summary.find(" on the spooler: "), std::string::npos) << errors;
    EXPECT_EQ(summary.find("cancel"), std::string::npos) << errors;
  }
}

// The scheduler killed, or stopped, with the job open and not back within
// --wait: the job was never closed, so whether its labels print is not
// known (a killed scheduler forgets it, a stopped one may hold it until it
// is released). None of them counts printed, the advice starts at the
// job's first label, and the summary says how to find, release or cancel
// the job so that nothing prints twice. Each case spoils its scheduler.
TEST(SpoolerUnclosedJobE2eTest, LabelsInAJobNeverClosedAreInDoubtWithTheWayToFindTheJob) {
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "scheduler killed" : "scheduler stopped");
    test::PrivateQueue queue;
    ASSERT_EQ(queue.failure(), "");
    PrivateScheduler& scheduler = queue.scheduler;
    std::string home = (fs::temp_directory_path() / "stripewright-unclosed-XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    ChildProcess::Options options;
    options.environment = SpoolerEnvironment(scheduler, home);
    ChildProcess run({STRIPEWRIGHT_BINARY, "series", "--wait", "2", "--skip", "3", "1", "100000"}, options);
    ASSERT_TRUE(Eventually([&] { return scheduler.SpooledDocuments() > 1; })) << run.Errors();
    const std::string job = FirstJobOn(scheduler);
    if (killed) {
      scheduler.Kill();
    } else {
      scheduler.Stop();
    }
    const std::optional<int> status = run.Wait(20s);
    if (!killed) scheduler.Continue();
    fs::remove_all(home);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(ExitStatus(*status), 1);
    const std::string errors = run.Errors();
    const std::string summary = errors.substr(errors.rfind("printed "));
    EXPECT_TRUE(summary.starts_with(
        "printed 0 of 99997 labels after skipping 3 of 100000; resume with --skip 3; labels 1 to "))
        << errors;
    EXPECT_NE(summary.find(" of the job may not have printed: job " + job + " not closed ("),
              std::string::npos)
        << errors;
    for (const std::string& command :
         {std::string("lpstat -W all -o labels"), "cancel " + job, "lp -i " + job + " -H resume"}) {
      EXPECT_NE(summary.find(command), std::string::npos) << command << "\n" << errors;
    }
  }
}

// The spooler library is loaded when a spooler target is first used, so
// the program itself does not need it.
TEST(SpoolerLibraryE2eTest, TheProgramIsNotLinkedWithTheSpoolerLibrary) {
  ChildProcess ldd({"/usr/bin/ldd", STRIPEWRIGHT_BINARY}, {});
  const std::optional<int> status = ldd.Wait();
  ASSERT_TRUE(status.has_value());
  ASSERT_EQ(ExitStatus(*status), 0) << ldd.Errors();
  EXPECT_NE(ldd.Output().find("libc.so"), std::string::npos) << ldd.Output();
  EXPECT_EQ(ldd.Output().find("libcups"), std::string::npos) << ldd.Output();
}

}  // namespace
}  // namespace sw
