// The spooler port against a private scheduler started by the tests (never
// the system's): whole labels into one job per job, the queue's state as
// readiness, and a scheduler that is gone or does not answer.

#include "printer_port/spooler_printer_port.h"

#include <cups/cups.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "job_listener.h"
#include "port_test_helpers.h"
#include "printer_port/printer_port_factory.h"
#include "printer_port/printer_target.h"
#include "private_queue.h"
#include "private_scheduler.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using namespace sw::test;

// Longer than the port's one-second rest between two looks at the queue.
constexpr auto kPastStateRest = 1100ms;

// The value takes the same road as one from the environment, so these tests cover its parsing and
// the factory along with the port. The short time-out keeps the tests of a silent scheduler quick;
// a test that needs more patience passes its own.
std::unique_ptr<PrinterPort> PortOn(const std::string& value,
                                    std::chrono::milliseconds time_out = kShortTimeOut) {
  return MakePrinterPort(PrinterTargetFromEnvironment(value.c_str()), time_out);
}

// Offers a label's bytes and drains it, as the channel does at a label's end.
PortAnswer PrintLabel(PrinterPort& port, const std::string& label) {
  for (const char c : label) {
    if (PortAnswer printed = port.PortPrintByte(static_cast<std::uint8_t>(c)); printed.Refused()) return printed;
  }
  return port.PortDrain();
}

// The job id a summary names: "job labels-7 ..." gives 7.
int JobIdIn(const std::string& summary) {
  // atoi stops at the first character that is no digit, so "labels-7 queued on labels" and a line
  // of lpstat both give 7. The first dash counts: a queue name with a dash of its own would give
  // 0, the same as text without a dash.
  const std::size_t dash = summary.find('-');
  return dash == std::string::npos ? 0 : std::atoi(summary.c_str() + dash + 1);
}

// One scheduler for the fixture, with the queue "labels" printing to a
// listener; every test starts with the queue enabled and accepting.
class SpoolerPortTest : public ::testing::Test {
 protected:
  // Runs before the first test object exists, which is what lets the fixture's members below take
  // addresses inside queue_. A suite derived from this fixture runs these static functions again
  // and so gets a scheduler of its own.
  static void SetUpTestSuite() {
    queue_ = new PrivateQueue;
    // cups:QUEUE reaches the scheduler the configuration names.
    setenv("CUPS_SERVER", queue_->scheduler.Server().c_str(), 1);
    // Either variable would name a default queue, and "cups:" without a queue would then follow
    // the shell the tests were started from.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // Null makes libcups forget a server name it has already worked out, so that it reads
    // CUPS_SERVER afresh.
    cupsSetServer(nullptr);
  }
  static void TearDownTestSuite() { delete queue_; }
  // The failure is checked first because its text says what went wrong with the scheduler, where
  // Ready gives only false. Either assertion failing keeps the test's body from running.
  void SetUp() override {
    ASSERT_EQ(queue_->failure(), "");
    ASSERT_TRUE(queue_->Ready());
  }
  // The listener is shared by the whole suite, yet tests compare the result with their own jobs
  // alone, so jobs printed by earlier tests must not turn up here.
  std::vector<std::string> NewJobs(std::size_t count) { return queue_->NewJobs(count); }

  static PrivateQueue* queue_;
  PrivateScheduler* scheduler_ = &queue_->scheduler;
  JobListener* listener_ = &queue_->listener;
};

PrivateQueue* SpoolerPortTest::queue_ = nullptr;

TEST_F(SpoolerPortTest, AJobHoldsExactlyItsWholeLabelsAndPrintsOnceClosed) {
  const auto port = PortOn("cups:labels");
  port->Jobs()->PortJobTitle("STRIPEWRIGHT DOCK 2 labels");
  ASSERT_EQ(port->PortStatus(), 0x90);
  const std::string first = "\x1b\x33\x02" + Stream(3000) + "\r\n";
  const std::string second = Stream(5000) + "\x1b\x32";
  EXPECT_EQ(PrintLabel(*port, first), 0x90);
  EXPECT_EQ(PrintLabel(*port, second), 0x90);
  EXPECT_EQ(port->PortDrain(), 0x90) << "nothing more to hand over";
  // The spooler holds the job, open, until it is closed.
  std::string open_jobs;
  ASSERT_TRUE(scheduler_->Tool({"lpstat", "-o", "labels"}, &open_jobs));
  EXPECT_EQ(scheduler_->JobAttribute(JobIdIn(open_jobs), "job-state-reasons"), "job-incoming") << open_jobs;
  port->PortClose();

  const std::vector<std::string> jobs = NewJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(SameStream(jobs[0], first + second));
  const std::string summary = port->Jobs()->PortJobSummary();
  EXPECT_TRUE(summary.starts_with("job labels-") && summary.ends_with(" queued on labels")) << summary;
  const int job = JobIdIn(summary);
  EXPECT_EQ(scheduler_->JobAttribute(job, "job-name"), "STRIPEWRIGHT DOCK 2 labels");
  EXPECT_EQ(scheduler_->JobAttribute(job, "document-format-supplied"), "application/vnd.cups-raw");
}

TEST_F(SpoolerPortTest, EachJobIsASpoolerJobOfItsOwnAndAClosedPortOpensAgain) {
  const auto port = PortOn("cups:labels");
  for (const std::string& label : {std::string("one\r\n"), std::string("two\r\n")}) {
    EXPECT_EQ(PrintLabel(*port, label), 0x90);
    port->PortClose();
  }
  const std::vector<std::string> jobs = NewJobs(2);
  EXPECT_EQ(jobs, (std::vector<std::string>{"one\r\n", "two\r\n"}));
  // A close with no job sent says nothing.
  ASSERT_EQ(port->PortStatus(), 0x90);
  port->PortClose();
  EXPECT_EQ(port->Jobs()->PortJobSummary(), "");
}

// Cancelled on the spooler once its labels are in, with the job's closing
// bytes on their way or in the job: it held its labels, and the closing
// bytes are not one more.
TEST_F(SpoolerPortTest, AJobCancelledAtItsCloseCountsOnlyItsLabels) {
  for (const bool closing_sent : {true, false}) {
    SCOPED_TRACE(closing_sent ? "closing bytes in the job" : "closing bytes still here");
    // No wait here is about the time-out: a busy machine's scheduler may
    // take longer than the short one to answer.
    const auto port = PortOn("cups:labels", 3s);
    ASSERT_EQ(port->PortStatus(), 0x90);
    EXPECT_EQ(PrintLabel(*port, "\x1b\x33\x02" + Stream(3000) + "\r\n"), 0x90);
    EXPECT_EQ(PrintLabel(*port, Stream(2000) + "\r\n"), 0x90);
    std::string open_jobs;
    ASSERT_TRUE(scheduler_->Tool({"lpstat", "-o", "labels"}, &open_jobs));
    const int job = JobIdIn(open_jobs);
    port->Jobs()->PortClosingBytes();
    if (closing_sent) {
      EXPECT_EQ(PrintLabel(*port, "\x1b\x32"), 0x90);
      ASSERT_TRUE(scheduler_->Tool({"cancel", "labels-" + std::to_string(job)}));
      EXPECT_TRUE(port->Jobs()->PortEndJob().Refused());
    } else {
      ASSERT_TRUE(scheduler_->Tool({"cancel", "labels-" + std::to_string(job)}));
      // The job's state is asked again once its rest is over.
      std::this_thread::sleep_for(kPastStateRest);
      EXPECT_TRUE(PrintLabel(*port, "\x1b\x32").Refused());
    }
    port->PortClose();
    EXPECT_EQ(port->Jobs()->PortJobSummary(),
              "job labels-" + std::to_string(job) + " was cancelled on the spooler: 2 labels will not print");
  }
}

// A case with an empty tool needs no command first: its queue name alone brings the state about.
// The reason is compared whole, so a change of wording in the port has to be made here too.
struct QueueCase {
  const char* what;
  const char* value;
  std::vector<std::string> tool;  // run before, undone by the fixture
  const char* reason;
};

// GoogleTest finds this function by its name and argument type and prints the case's name when it
// fails, in place of the raw bytes of the struct.
void PrintTo(const QueueCase& c, std::ostream* out) { *out << c.what; }

class SpoolerQueueStateTest : public SpoolerPortTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(SpoolerQueueStateTest, AQueueThatCannotPrintIsNotReadyAndSaysWhy) {
  const QueueCase& c = GetParam();
  if (!c.tool.empty()) {
    ASSERT_TRUE(scheduler_->Tool(c.tool));
  }
  const auto port = PortOn(c.value);
  const PortAnswer status = port->PortStatus();
  EXPECT_FALSE(Ready(status));
  EXPECT_EQ(status.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    States, SpoolerQueueStateTest,
    ::testing::Values(QueueCase{"stopped",
                                "cups:labels",
                                {"cupsdisable", "labels"},
                                "queue labels: stopped by the administrator"},
                      QueueCase{"rejecting",
                                "cups:labels",
                                {"cupsreject", "labels"},
                                "queue labels: not accepting jobs (rejected by the administrator)"},
                      QueueCase{"no such queue",
                                "cups:nosuch",
                                {},
                                "queue nosuch: no such queue (lpstat -p lists the queues)"}));

TEST_F(SpoolerPortTest, ADrainWaitsForAStoppedQueueAndGoesOnOnceItIsStarted) {
  const auto port = PortOn("cups:labels");
  ASSERT_EQ(PrintLabel(*port, "first\r\n"), 0x90);
  ASSERT_TRUE(scheduler_->Tool({"cupsdisable", "labels"}));
  std::this_thread::sleep_for(kPastStateRest);
  const PortAnswer second = PrintLabel(*port, "second\r\n");
  EXPECT_FALSE(Taken(second));
  EXPECT_EQ(second.reason, "queue labels: stopped by the administrator");
  ASSERT_TRUE(scheduler_->Tool({"cupsenable", "labels"}));
  std::this_thread::sleep_for(kPastStateRest);
  EXPECT_EQ(port->PortDrain(), 0x90);
  port->PortClose();
  EXPECT_EQ(NewJobs(1), std::vector<std::string>{"first\r\nsecond\r\n"});
}

TEST_F(SpoolerPortTest, AJobClosedWithALabelLeftUnfinishedHoldsTheLabelsBeforeIt) {
  const auto port = PortOn("cups:labels");
  ASSERT_EQ(PrintLabel(*port, "whole\r\n"), 0x90);
  ASSERT_TRUE(scheduler_->Tool({"cupsdisable", "labels"}));
  std::this_thread::sleep_for(kPastStateRest);
  ASSERT_FALSE(Taken(PrintLabel(*port, "held back\r\n")));
  // The printer is given up: the channel closes the port.
  port->PortClose();
  const std::string summary = port->Jobs()->PortJobSummary();
  const std::string job = "labels-" + std::to_string(JobIdIn(summary));
  EXPECT_EQ(summary, "job " + job + " holds the labels printed so far; cancel " + job + " removes it");
  // They print when the printer is back.
  ASSERT_TRUE(scheduler_->Tool({"cupsenable", "labels"}));
  EXPECT_EQ(NewJobs(1), std::vector<std::string>{"whole\r\n"});
}

TEST_F(SpoolerPortTest, TwoPortsOnOneQueueGiveTwoWholeJobs) {
  const auto left = PortOn("cups:labels");
  const auto right = PortOn(scheduler_->QueueUri("labels"));
  for (int label = 0; label < 3; ++label) {
    ASSERT_EQ(PrintLabel(*left, "L" + std::to_string(label)), 0x90);
    ASSERT_EQ(PrintLabel(*right, "R" + std::to_string(label)), 0x90);
  }
  right->PortClose();
  left->PortClose();
  std::vector<std::string> jobs = NewJobs(2);
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(jobs, (std::vector<std::string>{"L0L1L2", "R0R1R2"}));
  const std::string summary = right->Jobs()->PortJobSummary();
  EXPECT_TRUE(summary.ends_with(" queued on labels at " + scheduler_->Server())) << summary;
}

TEST_F(SpoolerPortTest, AnEncryptedQueueTakesItsJobsAsAnyOther) {
  const std::string uri = "ipps://" + scheduler_->Server() + "/printers/labels";
  const auto port = PortOn(uri, 10s);
  ASSERT_EQ(PrintLabel(*port, "encrypted\r\n"), 0x90);
  port->PortClose();
  EXPECT_EQ(NewJobs(1), std::vector<std::string>{"encrypted\r\n"});
}

// Sets an environment variable for the life of one test.
class ScopedVariable {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. An
  // empty optional stands for a variable that was not set, which differs from one set to an empty
  // text. The name is kept as a pointer and must outlive the object, as a literal does.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, perhaps in the middle of another test.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SpoolerPortTest, TheDefaultQueueIsTheUsersOrElseTheSchedulers) {
  TempFolder home;
  // No lpoptions of the machine's or the user's are read.
  const ScopedVariable home_variable("HOME", home.path().string());
  const ScopedVariable server_root("CUPS_SERVERROOT", home.path().string());
  {
    const ScopedVariable lpdest("LPDEST", "labels");
    const auto port = PortOn("cups:");
    EXPECT_EQ(port->PortStatus(), 0x90);
  }
  {
    const auto port = PortOn("cups:");
    const PortAnswer status = port->PortStatus();
    EXPECT_FALSE(Ready(status));
    EXPECT_EQ(status.reason, "the default queue: no default queue (choose one: lpoptions -d QUEUE)");
  }
  ASSERT_TRUE(scheduler_->Tool({"lpadmin", "-d", "labels"}));
  const auto port = PortOn("cups:");
  ASSERT_EQ(PrintLabel(*port, "default\r\n"), 0x90);
  port->PortClose();
  EXPECT_TRUE(port->Jobs()->PortJobSummary().ends_with(" queued on labels")) << port->Jobs()->PortJobSummary();
  EXPECT_EQ(NewJobs(1), std::vector<std::string>{"default\r\n"});
}

// A scheduler of its own for each test, since each test stops or ends it.
class SpoolerGoneTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(queue_.failure(), ""); }
  // The tests address the scheduler by URI, so they do not depend on CUPS_SERVER, which the other
  // fixture sets for its own scheduler.
  std::string Uri() const { return scheduler_.QueueUri("labels"); }
  std::string Name() const { return "queue labels on " + scheduler_.Server(); }

  PrivateQueue queue_;
  // References into queue_ must be declared after it, since members are initialised in the order
  // of their declaration.
  PrivateScheduler& scheduler_ = queue_.scheduler;
  JobListener& listener_ = queue_.listener;
};

TEST_F(SpoolerGoneTest, ASchedulerThatNeverAnswersIsNotReadyWithinTheTimeOut) {
  const auto port = PortOn(Uri());
  ASSERT_EQ(port->PortStatus(), 0x90);
  port->PortClose();
  scheduler_.Stop();
  const auto start = std::chrono::steady_clock::now();
  const PortAnswer status = port->PortStatus();
  EXPECT_FALSE(Ready(status));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);
  EXPECT_EQ(status.reason, Name() + ": scheduler not answering");
  // Every wait asks the watch, the connection's and the answer's alike.
  const auto patient = PortOn(Uri(), 20s);
  ExpectWatchEndsTheWait(*patient, [&] { return patient->PortStatus(); });
  ExpectWatchEndsTheWait(*patient, [&] { return patient->PortStatus(); });
  scheduler_.Continue();
  EXPECT_EQ(port->PortStatus(), 0x90);
}

TEST_F(SpoolerGoneTest, ALabelWhoseAnswerCameLateIsInTheJobOnce) {
  const auto port = PortOn(Uri());
  ASSERT_EQ(PrintLabel(*port, "before\r\n"), 0x90);
  scheduler_.Stop();
  const auto start = std::chrono::steady_clock::now();
  const PortAnswer during = PrintLabel(*port, "during\r\n");
  EXPECT_FALSE(Taken(during));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);
  EXPECT_EQ(during.reason, Name() + ": scheduler not answering");
  scheduler_.Continue();
  EXPECT_EQ(port->PortDrain(), 0x90);
  port->PortClose();
  ASSERT_TRUE(listener_.WaitForJobs(1));
  EXPECT_EQ(listener_.Jobs(), std::vector<std::string>{"before\r\nduring\r\n"});
}

TEST_F(SpoolerGoneTest, ASchedulerThatIsGoneIsNotReadyAtOnce) {
  scheduler_.Kill();
  const auto port = PortOn(Uri());
  const auto start = std::chrono::steady_clock::now();
  const PortAnswer status = port->PortStatus();
  EXPECT_FALSE(Ready(status));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);
  EXPECT_EQ(status.reason, Name() + ": scheduler not running (connection refused)");
  EXPECT_FALSE(Taken(PrintLabel(*port, "label\r\n")));
  port->PortClose();
  EXPECT_EQ(port->Jobs()->PortJobSummary(), "");
}

// The end of a job waits as long as the channel goes on asking; a close
// given up leaves the job's state unknown, and the summary says how to learn it.
TEST_F(SpoolerGoneTest, AnUnansweredCloseIsAskedAgainAndOneGivenUpLeavesTheJobUnknown) {
  const auto port = PortOn(Uri());
  ASSERT_EQ(PrintLabel(*port, "first\r\n"), 0x90);
  scheduler_.Stop();
  EXPECT_EQ(port->Jobs()->PortEndJob(), (PortAnswer{kStatusTimedOut, Name() + ": scheduler not answering"}));
  EXPECT_FALSE(port->Jobs()->PortJobLost());
  scheduler_.Continue();
  EXPECT_EQ(port->Jobs()->PortEndJob(), 0x90);
  port->PortClose();
  EXPECT_TRUE(port->Jobs()->PortJobSummary().ends_with(" queued on labels at " + scheduler_.Server()))
      << port->Jobs()->PortJobSummary();
  ASSERT_TRUE(listener_.WaitForJobs(1));

  ASSERT_EQ(PrintLabel(*port, "second\r\n"), 0x90);
  scheduler_.Stop();
  EXPECT_EQ(port->Jobs()->PortEndJob(), kStatusTimedOut);
  port->PortClose();
  const std::string summary = port->Jobs()->PortJobSummary();
  const std::string job = "labels-" + std::to_string(JobIdIn(summary));
  const std::string server = "-h " + scheduler_.Server() + " ";
  EXPECT_EQ(summary, "job " + job +
                         " not closed (scheduler not answering), so it may print later or never; lpstat " +
                         server + "-W all -o labels shows it: cancel " + server + job +
                         " removes it before you resume, or lp " + server + "-i " + job +
                         " -H resume prints it if it is held and the resume skips its labels too");
  // Every byte of the job is in doubt, said once.
  EXPECT_EQ(port->Jobs()->PortTakeBytesInDoubt(), std::string("second\r\n").size());
  EXPECT_EQ(port->Jobs()->PortTakeBytesInDoubt(), 0u);
  scheduler_.Continue();
}

// Without the spooler library every spooler target is refused, naming the
// package to install; nothing else needs it.
TEST(SpoolerLibraryTest, WithoutTheLibraryASpoolerTargetIsRefusedNamingItsPackage) {
  const PrinterTarget target = PrinterTargetFromEnvironment("cups:labels");
  SpoolerPrinterPort port(std::get<SpoolerTarget>(target), kShortTimeOut, "libcups-not-here.so.2");
  for (int ask = 0; ask < 2; ++ask) {
    const PortAnswer status = port.PortStatus();
    EXPECT_FALSE(Ready(status));
    EXPECT_TRUE(status.reason.ends_with(": spooler library missing (Debian package libcups2)")) << status.reason;
  }
  EXPECT_TRUE(Taken(port.PortPrintByte('A')));
  EXPECT_FALSE(Taken(port.PortDrain()));
  port.PortClose();
  EXPECT_EQ(port.PortJobSummary(), "");
}

}  // namespace
}  // namespace sw
