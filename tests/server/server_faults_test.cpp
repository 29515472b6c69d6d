// The server's queues across stops and faults: SIGTERM finishes the label
// being printed and the next start prints the rest, after SIGKILL the next
// start finishes the cut label's command and prints that label again
// whole, and a printer off line holds its queue until it comes back,
// without a byte lost.

#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "fifo_printer.h"
#include "label/label_stock.h"
#include "label/printer_language.h"
#include "label_streams.h"
#include "loopback_printer.h"
#include "server_process.h"
#include "server_test_helpers.h"
#include "stream_check.h"
#include "stream_description.h"

namespace sw {
namespace {

using nlohmann::json;
using test::ServerProcess;
using namespace std::chrono_literals;

const std::vector<std::string> kTexts{"A1", "A2", "A3", "A4", "A5"};

std::string Lines(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
  std::string lines;
  for (auto it = from; it != to; ++it) lines += *it + "\n";
  return lines;
}

// The command line's bytes for labels [from, to) of kTexts.
std::string PrintBytes(std::size_t from, std::size_t to) {
  return test::CommandLineBytes({"print", "--name", "BIN"}, Lines(kTexts.begin() + from, kTexts.begin() + to));
}

// Bytes of about one and a half labels: the printer stops inside label 2.
std::size_t InsideSecondLabel() { return test::TypedJobBytes("BIN", {"A1"}).size() * 3 / 2; }

// The number in the first match of `pattern` in the log.
std::size_t Logged(const std::string& log, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(log, match, std::regex(pattern))) return 0;
  return std::stoul(match[1]);
}

// A printer that stops inside label 2 of the first job, and a server
// started on it with the first job (kTexts) queued.
class ServerFaultsTest : public ::testing::Test {
 protected:
  ServerFaultsTest() { printer.PauseAfter(InsideSecondLabel()); }

  std::unique_ptr<ServerProcess> Serve(bool with_first_job) {
    auto server = std::make_unique<ServerProcess>(printer.Path(), dir / "state");
    EXPECT_TRUE(server->Started()) << server->Errors();
    if (with_first_job) {
      EXPECT_EQ(server->PostJob({{"name", "BIN"}, {"texts", kTexts}}), 1);
    }
    return server;
  }

  const test::TestDirectory dir;
  test::FifoPrinter printer{dir / "printer"};
};

TEST_F(ServerFaultsTest, StoppedServerFinishesItsLabelAndTheNextStartPrintsTheRest) {
  std::size_t printed = 0;
  {
    const std::unique_ptr<ServerProcess> started = Serve(true);
    ServerProcess& server = *started;
    ASSERT_EQ(server.PostJob({{"name", "BIN"}, {"texts", {"B1"}}}), 2);
    ASSERT_TRUE(printer.WaitForBytes(InsideSecondLabel(), 10));
    server.Signal(SIGTERM);
    // The printer takes bytes again before its time-out: the label in
    // flight is finished, then the server ends.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.Post("/api/jobs", R"({"texts":["LATE"]})").status, 0);
    printer.GoOn();
    const std::optional<int> status = server.Wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(test::ExitStatus(*status), 0) << server.Errors();
    printed = Logged(server.Errors(), "job 1 on default stopped with ([0-9]+) of 5 labels printed");
    EXPECT_GE(printed, 2u) << server.Errors();
    EXPECT_LT(printed, 5u) << server.Errors();
  }
  const std::size_t first_run = PrintBytes(0, printed).size();
  ASSERT_TRUE(printer.WaitForBytes(first_run, 10));

  const std::unique_ptr<ServerProcess> restarted = Serve(false);
  ServerProcess& again = *restarted;
  EXPECT_NE(again.Errors().find("job 1 on default resumed at label " + std::to_string(printed + 1) + " of 5"),
            std::string::npos)
      << again.Errors();
  ASSERT_TRUE(again.WaitForJob(2, "printed")) << again.Errors();
  EXPECT_EQ(again.Job(1)["state"], "printed");
  EXPECT_EQ(again.Job(1)["printed"], 5);
  const std::string expected = PrintBytes(0, printed) + PrintBytes(printed, kTexts.size()) +
                               test::CommandLineBytes({"print", "--name", "BIN"}, "B1\n");
  ASSERT_TRUE(printer.WaitForBytes(expected.size(), 10));
  EXPECT_TRUE(test::SameStream(expected, printer.Received()));
  // A new job's id follows the ones the directory holds.
  EXPECT_EQ(again.PostJob({{"texts", {"C1"}}}), 3);
}

// The server killed with the printer inside label 2 or 3 (its reader
// stopped, the FIFO's small pipe full): the next start first sends what
// finishes any command the printer can be inside (zeros as long as the
// longest graphics command, a carriage return) and the feed to the next
// label's top from what the printer took, then the cut label again whole
// and the rest: every label after the restart is whole and on the grid.
TEST_F(ServerFaultsTest, AKilledServerFinishesTheCutLabelThenPrintsItAgainWhole) {
  {
    const std::unique_ptr<ServerProcess> started = Serve(true);
    ServerProcess& server = *started;
    ASSERT_TRUE(printer.WaitForBytes(InsideSecondLabel(), 10));
    std::this_thread::sleep_for(200ms);
    server.Signal(SIGKILL);
    ASSERT_TRUE(server.Wait());
  }
  printer.GoOn();
  const std::unique_ptr<ServerProcess> restarted = Serve(false);
  ServerProcess& again = *restarted;
  const std::size_t resumed = Logged(again.Errors(), "job 1 on default resumed at label ([0-9]+) of 5");
  ASSERT_GE(resumed, 2u) << again.Errors();
  ASSERT_TRUE(again.WaitForJob(1, "printed")) << again.Errors();
  EXPECT_TRUE(again.WaitForLog("label " + std::to_string(resumed) +
                               " was cut when the server was killed and is printed again whole"))
      << again.Errors();
  EXPECT_NE(again.Errors().find("check that the stock is lined up"), std::string::npos) << again.Errors();

  const std::string before = PrintBytes(0, resumed - 1);
  const std::string whole_before = before.substr(0, before.size() - 2);  // without the job's end
  const std::string rest = PrintBytes(resumed - 1, kTexts.size());
  std::string received;
  for (int waited = 0; waited < 100 && !received.ends_with(rest); ++waited) {
    std::this_thread::sleep_for(100ms);
    received = printer.Received();
  }
  ASSERT_TRUE(received.ends_with(rest)) << "the rest of the job is not at the end, whole";
  ASSERT_TRUE(received.starts_with(whole_before)) << "the labels before the kill are not whole";
  const std::string after_cut =
      received.substr(whole_before.size(), received.size() - whole_before.size() - rest.size());
  // The label as far as the printer took it, then the completion.
  const std::string label_in_flight = test::TypedJobBytes("BIN", {kTexts[resumed - 1]});
  const std::size_t completion_at = after_cut.find(std::string(23, '\0'));
  ASSERT_NE(completion_at, std::string::npos) << "no zeros as long as the longest graphics command";
  const std::string cut = after_cut.substr(0, completion_at);
  ASSERT_FALSE(cut.empty());
  EXPECT_TRUE(label_in_flight.starts_with(cut)) << "what came before the completion is not a part of the label";
  const std::string completion = after_cut.substr(completion_at);
  const std::size_t line_end = completion.find_first_not_of('\0');
  ASSERT_NE(line_end, std::string::npos);
  EXPECT_EQ(completion[line_end], '\r');
  const std::string feed = completion.substr(line_end + 1);
  EXPECT_TRUE(feed.empty() || (feed.size() % 3 == 0 && feed.starts_with("\x1bJ"))) << feed.size();

  // On the grid again: nothing owed to the label's top before the label
  // printed again, and every label from there is whole.
  const std::unique_ptr<CommandTracker> paper = LanguageFor(PrinterKind::kNinePin).Tracker(LabelStock{});
  for (const char c : whole_before + after_cut) paper->Take(static_cast<std::uint8_t>(c));
  EXPECT_EQ(paper->Completion(), "") << "the label printed again does not start on a label's top";
  const test::StreamCheck check = test::CheckSessionStream(std::vector<std::uint8_t>(rest.begin(), rest.end()), {});
  EXPECT_EQ(check.problems, std::vector<std::string>{});
  ASSERT_EQ(check.labels.size(), kTexts.size() - resumed + 1);
  EXPECT_EQ(check.labels.front().text, kTexts[resumed - 1]);
}

TEST_F(ServerFaultsTest, APrinterOffLineHoldsItsQueueUntilItComesBack) {
  const std::unique_ptr<ServerProcess> started = Serve(true);
  ServerProcess& server = *started;
  ASSERT_EQ(server.PostJob({{"name", "BIN"}, {"texts", {"B1", "B2"}}}), 2);

  ASSERT_TRUE(server.WaitForJob(1, "waiting")) << server.Errors();
  const json printers = json::parse(server.Get("/api/printers").body);
  EXPECT_EQ(printers[0]["ready"], false);
  EXPECT_EQ(printers[0]["reason"], server.Job(1)["reason"]);
  std::this_thread::sleep_for(10s);
  EXPECT_EQ(server.Job(1)["state"], "waiting");
  EXPECT_EQ(server.Job(2)["state"], "queued");

  printer.GoOn();
  ASSERT_TRUE(server.WaitForJob(2, "printed")) << server.Errors();
  const std::string expected =
      PrintBytes(0, kTexts.size()) + test::CommandLineBytes({"print", "--name", "BIN"}, "B1\nB2\n");
  ASSERT_TRUE(printer.WaitForBytes(expected.size(), 10));
  EXPECT_TRUE(test::SameStream(expected, printer.Received()));
}

// A job cancelled while the printer refuses inside a label is given up
// there; the next job first finishes the printer command that label was
// cut inside, so the printer reads its labels as labels.
TEST_F(ServerFaultsTest, AJobCancelledInsideALabelLeavesTheNextJobWhole) {
  const std::unique_ptr<ServerProcess> started = Serve(false);
  ServerProcess& server = *started;
  // A label of the longest text is more than the FIFO holds: the printer
  // stops taking bytes inside it.
  const std::vector<std::string> texts(3, "LONGEST-TEXT-A-LABEL-HOLDS-1");
  ASSERT_EQ(server.PostJob({{"name", "BIN"}, {"texts", texts}}), 1);
  ASSERT_TRUE(server.WaitForJob(1, "waiting")) << server.Errors();
  EXPECT_EQ(server.Delete("/api/jobs/1").status, 202);
  ASSERT_TRUE(server.WaitForJob(1, "given-up")) << server.Errors();
  printer.GoOn();
  // Everything the printer took before it was given up.
  std::size_t cut = 0;
  for (int settled = 0; settled < 5; ++settled) {
    std::this_thread::sleep_for(100ms);
    if (printer.Received().size() != cut) settled = 0;
    cut = printer.Received().size();
  }
  ASSERT_EQ(server.PostJob({{"name", "DOCK"}, {"texts", {"B1", "B2"}}}), 2);
  ASSERT_TRUE(server.WaitForJob(2, "printed")) << server.Errors();
  const std::string job2 = test::CommandLineBytes({"print", "--name", "DOCK"}, "B1\nB2\n");
  ASSERT_TRUE(printer.WaitForBytes(cut + job2.size(), 10));
  const std::string stream = printer.Received();
  const test::StreamCheck check =
      test::CheckSessionStream(std::vector<std::uint8_t>(stream.begin(), stream.end()), {cut});
  EXPECT_EQ(check.problems, std::vector<std::string>{});
  ASSERT_GE(check.labels.size(), 3u);
  EXPECT_FALSE(check.labels[check.labels.size() - 3].whole) << "the cut was not inside a label";
  EXPECT_EQ(check.labels[check.labels.size() - 2].text, "B1");
  EXPECT_TRUE(check.labels.back().whole);
}

// The labels whole in a stream that may begin with what finishes a cut
// command (zeros, a carriage return, feeds to the label's top).
std::vector<std::string> WholeLabels(const std::string& stream) {
  std::size_t at = stream.find_first_not_of('\0');
  if (at != 0 && at != std::string::npos && stream[at] == '\r') {
    ++at;
    while (stream.compare(at, 2, "\x1bJ") == 0) at += 3;
  }
  if (at == std::string::npos) return {};
  const test::StreamCheck check = test::CheckSessionStream(std::vector<std::uint8_t>(stream.begin() + at, stream.end()), {});
  EXPECT_EQ(check.problems, std::vector<std::string>{});
  std::vector<std::string> texts;
  for (const test::StreamLabel& label : check.labels) {
    if (label.whole) texts.push_back(label.text);
  }
  return texts;
}

// A network printer that reads three labels and resets the connection with
// more of the job unread, then takes a new one: the labels it may have
// dropped print again, alone, on a third connection once the second one's
// end confirmed the labels after them, and the job counts all of them.
TEST(ServerNetworkPrinterTest, LabelsAResetMayHaveDroppedPrintAgainAloneAndThoseConfirmedCount) {
  const test::TestDirectory dir;
  test::LoopbackPrinter printer;
  std::vector<std::string> texts;
  for (int n = 1; n <= 8; ++n) texts.push_back("A" + std::to_string(n));
  const std::size_t three = test::TypedJobBytes("", {"A1", "A2", "A3"}).size();
  std::string second, third;
  std::thread far_end([&] {
    printer.Receive(three);
    std::this_thread::sleep_for(300ms);
    printer.Close();  // with bytes unread: the connection is reset
    second = printer.ReceiveToEnd();
    third = printer.ReceiveToEnd();
  });
  ServerProcess server(printer.Value(), dir / "state");
  ASSERT_TRUE(server.Started()) << server.Errors();
  ASSERT_EQ(server.PostJob({{"texts", texts}}), 1);
  const bool ended = server.WaitForJob(1, "printed", 60s);
  far_end.join();
  ASSERT_TRUE(ended) << server.Errors() << server.Job(1);
  EXPECT_EQ(server.Job(1)["printed"], 8);

  // The log names the labels in doubt; exactly those come on the third
  // connection, and the second one carried the rest from the cut label on.
  std::smatch match;
  const std::string log = server.Errors();
  ASSERT_TRUE(std::regex_search(log, match, std::regex("labels? ([0-9]+)(?: to ([0-9]+))? may not have printed "
                                                       "\\(the printer reset the connection")))
      << log;
  const std::size_t from = std::stoul(match[1]);
  const std::size_t to = match[2].matched ? std::stoul(match[2]) : from;
  EXPECT_EQ(WholeLabels(third), std::vector<std::string>(texts.begin() + from - 1, texts.begin() + to));
  EXPECT_EQ(WholeLabels(second), std::vector<std::string>(texts.begin() + to, texts.end()));
  EXPECT_NE(log.find("job 1 on default printed, 8 of 8 labels"), std::string::npos) << log;
  EXPECT_NE(log.find("was cut by a reset and printed again whole"), std::string::npos) << log;
}

// The same reset, and the server killed while the labels in doubt wait
// to print again (the printer no longer takes connections): they stay owed
// in the job's log, and the next start prints exactly them, alone, and
// counts the job whole.
TEST(ServerNetworkPrinterTest, LabelsInDoubtAKillCutTheReprintOfPrintAtTheNextStart) {
  const test::TestDirectory dir;
  test::LoopbackPrinter printer;
  std::vector<std::string> texts;
  for (int n = 1; n <= 8; ++n) texts.push_back("A" + std::to_string(n));
  const std::size_t three = test::TypedJobBytes("", {"A1", "A2", "A3"}).size();
  std::string second;
  std::thread far_end([&] {
    printer.Receive(three);
    std::this_thread::sleep_for(300ms);
    printer.Close();  // with bytes unread: the connection is reset
    // The second connection carries the rest; then none is taken.
    if (printer.Accept()) printer.StopListening();
    second = printer.ReceiveToEnd();
  });
  std::size_t from = 0;
  std::size_t to = 0;
  {
    ServerProcess server(printer.Value(), dir / "state");
    ASSERT_TRUE(server.Started()) << server.Errors();
    ASSERT_EQ(server.PostJob({{"texts", texts}}), 1);
    const bool in_doubt = server.WaitForLog("were confirmed, and", 30s) || server.WaitForLog("was confirmed", 1s);
    far_end.join();
    ASSERT_TRUE(in_doubt) << server.Errors();
    std::this_thread::sleep_for(500ms);
    server.Signal(SIGKILL);
    ASSERT_TRUE(server.Wait());
    const std::string log = server.Errors();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(log, match, std::regex("labels? ([0-9]+)(?: to ([0-9]+))? may not have printed "
                                                         "\\(the printer reset the connection")))
        << log;
    from = std::stoul(match[1]);
    to = match[2].matched ? std::stoul(match[2]) : from;
  }
  EXPECT_EQ(WholeLabels(second), std::vector<std::string>(texts.begin() + to, texts.end()));

  ASSERT_TRUE(printer.Listen());
  std::string reprint;
  std::thread reader([&] { reprint = printer.ReceiveToEnd(); });
  ServerProcess again(printer.Value(), dir / "state");
  EXPECT_TRUE(again.Started()) << again.Errors();
  const bool printed = again.WaitForJob(1, "printed", 60s);
  reader.join();
  ASSERT_TRUE(printed) << again.Errors() << again.Job(1);
  EXPECT_EQ(again.Job(1)["printed"], 8);
  EXPECT_EQ(WholeLabels(reprint), std::vector<std::string>(texts.begin() + from - 1, texts.begin() + to));
  EXPECT_NE(again.Errors().find("job 1 on default printed, 8 of 8 labels"), std::string::npos) << again.Errors();
}

}  // namespace
}  // namespace sw
