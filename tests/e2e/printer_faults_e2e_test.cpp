// Printers that misbehave, from end to end: the real binary against a FIFO
// whose reader stops or leaves and a loopback printer that stops reading.
// Esc at the off-line notice gives up at once, nothing counts as printed
// that the printer did not take, the printer is free between jobs, and the
// reason for a give-up is said when the program ends.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "fifo_printer.h"
#include "label_streams.h"
#include "loopback_printer.h"
#include "menu_driver.h"
#include "pty_session.h"
#include "stream_check.h"
#include "stream_description.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::PtySession;
using test::VtermScreen;

const std::string kSpacingReset = "\x1b\x32";

bool ShowsOffLine(const VtermScreen& s) { return s.Text(35, 20, 17) == "PRINTER OFF LINE!"; }

class PrinterFaultsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<PtySession> Start(const std::string& printer) {
    PtySession::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = printer;
    auto session = std::make_unique<PtySession>(std::vector<std::string>{STRIPEWRIGHT_BINARY}, options);
    EXPECT_TRUE(session->WaitFor(test::MenuShown)) << session->Dump();
    return session;
  }

  fs::path dir_;
};

// However long the printer's attempt that is under way, an Esc typed while
// the notice shows gives the printer up at once: the job stops and the menu
// comes back.
class EscAtTheNoticeTest : public PrinterFaultsE2eTest, public ::testing::WithParamInterface<int> {};

TEST_P(EscAtTheNoticeTest, GivesThePrinterUpAtOnce) {
  test::FifoPrinter printer((dir_ / "printer").string());
  const std::string job = test::SeriesJobBytes("SHELF", test::NumberTexts(1, 20));
  printer.PauseAfter(job.size() / 4);
  auto session = Start(printer.Path());
  test::StartLabelJob(*session, '3', "SHELF");
  session->Send("1\r20\r");
  ASSERT_TRUE(session->WaitFor(ShowsOffLine, 15000ms)) << session->Dump();
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  const auto pressed = Clock::now();
  session->Send("\x1b");
  ASSERT_TRUE(session->WaitFor(test::MenuShown, 5000ms)) << session->Dump();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
  // Within a moment: the wait under way gives way to the Esc (the bound is
  // generous for a loaded machine; it took up to 12 s when Esc was heard
  // only between attempts).
  EXPECT_LT(took, 1000ms) << "Esc " << GetParam() << " ms after the notice took " << took.count() << " ms";
  // No STOP NOW question reached the menu: it waits in its field, no error box.
  EXPECT_FALSE(session->Inspect([](const VtermScreen& s) { return s.Contains("INVALID CHOICE"); }));
  printer.GoOn();
  test::EndProgram(*session);
  // What arrived is the beginning of the job.
  const std::string received = printer.Received();
  EXPECT_TRUE(test::SameStream(job.substr(0, received.size()), received));
}

INSTANTIATE_TEST_SUITE_P(MillisecondsAfterTheNotice, EscAtTheNoticeTest,
                         ::testing::Values(500, 1000, 2000, 3000, 6000));

// A label counts as printed only once the printer's network stack has
// acknowledged every byte of it: of a printer that takes the connection,
// never reads and goes away, at most what its stack took counts (no
// raw-TCP client can know more), and the run does not end as a success.
TEST_F(PrinterFaultsE2eTest, ALabelThePrinterDidNotTakeIsNotCountedPrinted) {
  // It takes the connection, never reads, then goes away: the connection
  // is reset with what it held unread, and no new one is taken.
  test::LoopbackPrinter printer;
  std::size_t acknowledged = 0;
  std::thread server([&] {
    printer.Accept();
    std::this_thread::sleep_for(1500ms);
    acknowledged = printer.UnreadOnceSettled();
    printer.StopListening();
    printer.Reset();
  });
  std::string list;
  for (int n = 1; n <= 20; ++n) list += "A" + std::to_string(n) + "\n";
  test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "4", "-p", printer.Value()},
                           {.environment = {}, .input = list});
  const auto status = child.Wait();
  server.join();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 1) << child.Errors();
  const std::string errors = child.Errors();
  EXPECT_NE(errors.find("stripewright: the printer is not ready: socket://127.0.0.1:"), std::string::npos)
      << errors;
  const std::size_t at = errors.find("printed ");
  ASSERT_NE(at, std::string::npos) << errors;
  const int printed = std::stoi(errors.substr(at + 8));
  EXPECT_LE(test::TypedJobBytes("", {"A1"}).size() * static_cast<std::size_t>(printed), acknowledged)
      << errors;
}

// A network printer that reads three labels and closes with more of the job
// taken by its stack but never read, then takes a new connection: the new
// connection first gets what finishes any command the printer may be left
// inside and the feed to the next label's top, then the cut label again
// whole and the rest; the labels it may have dropped are named, those the
// new connection's end confirmed count, the advice prints only those in
// doubt again, and the run does not end as a success.
TEST_F(PrinterFaultsE2eTest, LabelsANetworkPrinterMayHaveDroppedAreNotCountedPrinted) {
  test::LoopbackPrinter printer;
  std::vector<std::string> texts;
  std::string list;
  for (int n = 1; n <= 8; ++n) {
    texts.push_back("A" + std::to_string(n));
    list += texts.back() + "\n";
  }
  const std::size_t three = test::TypedJobBytes("", {"A1", "A2", "A3"}).size();
  std::string second;
  std::thread server([&] {
    printer.Receive(three);
    std::this_thread::sleep_for(300ms);
    printer.Close();  // with bytes unread: the connection is reset
    second = printer.ReceiveToEnd();
  });
  test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "5", "-p", printer.Value()},
                           {.environment = {}, .input = list});
  const auto status = child.Wait();
  server.join();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 1) << child.Errors();
  const std::string errors = child.Errors();
  // The labels the first connection carried whole are in doubt (the three
  // read, and a fourth its stack may have taken whole meanwhile); the cut
  // label and those after it came whole on the second, which confirmed them.
  const std::size_t at = errors.find("labels 1 to ");
  ASSERT_NE(at, std::string::npos) << errors;
  const int last = std::stoi(errors.substr(at + 12));
  ASSERT_GE(last, 3) << errors;
  ASSERT_LT(last, 8) << errors;
  const std::string n = std::to_string(last);
  const std::string said = "printed " + std::to_string(8 - last) + " of 8 labels; labels 1 to " + n +
                           " of the job may not have printed (the printer did not confirm it read them); print only "
                           "them again with --skip 0 --count " +
                           n + "; label " + std::to_string(last + 1) +
                           " was cut by a reset and printed again whole: check that the stock is lined up\n";
  EXPECT_NE(errors.find(said), std::string::npos) << errors;
  const std::string rest =
      test::TypedJobBytes("", std::vector<std::string>(texts.begin() + last, texts.end())) + kSpacingReset;
  ASSERT_TRUE(second.ends_with(rest)) << second.size() << " bytes";
  // Before it: zeros at least as many as the longest graphics command has
  // (ESC "L" with its two parameters and 21 columns), a carriage return,
  // and at most a feed to the next label's top.
  const std::string before = second.substr(0, second.size() - rest.size());
  const std::size_t zeros = before.find_first_not_of('\0');
  ASSERT_NE(zeros, std::string::npos);
  EXPECT_GE(zeros, 23u);
  EXPECT_EQ(before[zeros], '\r');
  const std::string feed = before.substr(zeros + 1);
  EXPECT_TRUE(feed.empty() || (feed.size() == 3 && feed.starts_with("\x1bJ"))) << feed.size();
}

// On the menu: a network printer that reads the job but never answers its
// end holds the job's end at the off-line notice; Esc gives it up, and the
// menu names the labels that may not have printed.
TEST_F(PrinterFaultsE2eTest, AJobEndANetworkPrinterNeverConfirmsIsGivenUpWithItsLabelsNamed) {
  test::LoopbackPrinter printer;
  const std::string expected = test::TypedJobBytes("NET", {"N1", "N2"}) + kSpacingReset;
  std::string received;
  std::thread server([&] {
    received = printer.Receive(expected.size());
    printer.SenderEnded();  // and never answers it
  });
  auto session = Start(printer.Value());
  test::StartLabelJob(*session, '2', "NET");
  ASSERT_TRUE(session->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << session->Dump();
  session->Send("N1\rN2\rQUIT\r");
  ASSERT_TRUE(session->WaitFor(ShowsOffLine, 15000ms)) << session->Dump();
  EXPECT_TRUE(session->WaitFor(
      [](const VtermScreen& s) { return s.Contains("the printer has not confirmed the end of the job"); }))
      << session->Dump();
  session->Send("\x1b");
  EXPECT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return test::MenuShown(s) && s.Contains("labels 1 to 2 of the job may not have printed");
  })) << session->Dump();
  server.join();
  EXPECT_TRUE(test::SameStream(expected, received));
  test::EndProgram(*session);
}

TEST_F(PrinterFaultsE2eTest, BytesLeftInThePipeByAReaderThatLeftReachTheNextReader) {
  const fs::path fifo = dir_ / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string expected = test::TypedJobBytes("", {"A1", "B2", "C3"}) + kSpacingReset;
  std::string received;
  std::thread readers([&] {
    // The first reader takes a little, then leaves with the pipe full.
    int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[1000];
    const ssize_t first = read(fd, buffer, sizeof buffer);
    if (first > 0) received.append(buffer, static_cast<std::size_t>(first));
    std::this_thread::sleep_for(500ms);
    close(fd);
    // A new reader comes a little later and reads to the end.
    std::this_thread::sleep_for(1500ms);
    fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<std::size_t>(n));
    close(fd);
  });
  test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "30", "-p", fifo.string()},
                           {.environment = {}, .input = "A1\nB2\nC3\n"});
  const auto status = child.Wait();
  readers.join();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 0) << child.Errors();
  EXPECT_TRUE(test::SameStream(expected, received));
}

// The reader stops after two labels and holds the FIFO open with the third
// whole in its pipe: it may still print, and both ways on are said.
TEST_F(PrinterFaultsE2eTest, APrinterThatStopsPastTheWaitEndsTheRunOnWholeLabels) {
  test::FifoPrinter printer((dir_ / "printer").string());
  const std::string two = test::TypedJobBytes("", {"A", "B"});
  printer.PauseAfter(two.size());
  test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "2", "-p", printer.Path()},
                           {.environment = {}, .input = "A\nB\nC\nD\nE\n"});
  const auto status = child.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitStatus(*status), 1);
  const std::string errors = child.Errors();
  EXPECT_NE(errors.find("stripewright: the printer is not ready"), std::string::npos) << errors;
  EXPECT_NE(errors.find("printed 2 of 5 labels; label 3 may still print: resume with --skip 3 once it has, or "
                        "--skip 2 if it does not\n"),
            std::string::npos)
      << errors;
  EXPECT_TRUE(test::SameStream(two, printer.Received()));
}

// A FIFO whose reader stops inside the third label for longer than --wait
// (labels of 28 characters, longer than the pipe holds): the run gives up
// inside it. A reader that comes back within the port's
// time-out gets the rest of the cut command and the feed to the next
// label's top, and the run says so; one that does not may still read what
// its pipe holds of the label and stop inside it, so the advice lines the
// stock up first. Either way the summary resumes after two labels.
TEST_F(PrinterFaultsE2eTest, AFifoCutInsideALabelIsFinishedIfItsReaderComesBackSoon) {
  std::vector<std::string> texts;
  std::string list;
  for (char c = 'A'; c <= 'E'; ++c) {
    texts.push_back(std::string(27, c) + "1");
    list += texts.back() + "\n";
  }
  const std::string two = test::TypedJobBytes("", {texts[0], texts[1]});
  for (const bool comes_back : {true, false}) {
    SCOPED_TRACE(comes_back ? "the reader comes back" : "the reader stays away");
    test::FifoPrinter printer((dir_ / ("printer" + std::to_string(comes_back))).string());
    printer.PauseAfter(two.size() + 100);
    test::ChildProcess child({STRIPEWRIGHT_BINARY, "print", "--wait", "1", "-p", printer.Path()},
                             {.environment = {}, .input = list});
    // Said once the port's time-out is over; the run gives up a second later.
    const auto refused = Clock::now();
    while (child.Errors().find("the printer is not ready") == std::string::npos &&
           Clock::now() - refused < 20s) {
      std::this_thread::sleep_for(20ms);
    }
    if (comes_back) {
      std::this_thread::sleep_for(2s);
      printer.GoOn();
    }
    const auto status = child.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(test::ExitStatus(*status), 1);
    const std::string errors = child.Errors();
    const std::size_t at = errors.find("label 3 was cut after ");
    ASSERT_NE(at, std::string::npos) << errors;
    const std::size_t cut = two.size() + std::stoul(errors.substr(at + 22));
    if (!comes_back) {
      EXPECT_NE(errors.find("which wait in the pipe its reader holds open: the printer may still get them"),
                std::string::npos)
          << errors;
      EXPECT_NE(errors.find("printed 2 of 5 labels; label 3 was cut: line the stock up (stripewright "
                            "test-pattern), then resume with --skip 2\n"),
                std::string::npos)
          << errors;
      continue;
    }
    EXPECT_NE(errors.find("printed 2 of 5 labels; resume with --skip 2\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("the printer got what finishes it and feeds to the next label"), std::string::npos)
        << errors;
    ASSERT_TRUE(printer.WaitForBytes(cut, 10));
    const std::string received = printer.Received();
    const test::StreamCheck check =
        test::CheckSessionStream(std::vector<std::uint8_t>(received.begin(), received.end()), {cut});
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
    EXPECT_EQ(check.labels.size(), 3u);
  }
}

TEST_F(PrinterFaultsE2eTest, ThePrinterIsClosedBetweenJobs) {
  const fs::path capture = dir_ / "labels.prn";
  auto session = Start(capture.string());
  test::StartLabelJob(*session, '2', "DOCK");
  ASSERT_TRUE(session->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << session->Dump();
  session->Send("A1\rQUIT\r");
  ASSERT_TRUE(session->WaitFor(test::MenuShown, 10000ms)) << session->Dump();
  ASSERT_TRUE(fs::exists(capture));
  // Nothing the program holds open names the capture any more.
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(session->Pid()) + "/fd")) {
    std::error_code error;
    EXPECT_NE(fs::read_symlink(entry.path(), error), capture) << entry.path();
  }
  test::EndProgram(*session);
}

TEST_F(PrinterFaultsE2eTest, TheReasonOfAGiveUpIsSaidWhenTheProgramEnds) {
  auto session = Start((dir_ / "no such folder" / "labels.prn").string());
  test::PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(30, 12, " ERROR - PRINTER OFF LINE  ")) << session->Dump();
  // Why, under the box.
  EXPECT_TRUE(session->WaitFor([](const VtermScreen& s) { return s.Contains("its folder does not exist"); }))
      << session->Dump();
  session->Send("\x1b");
  ASSERT_TRUE(session->WaitForText(26, 24, "PRESS SPACE BAR TO CONTIUE")) << session->Dump();
  session->Send(" ");
  test::EndProgram(*session);
  EXPECT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return s.Contains("stripewright: the printer was given up:") && s.Contains("its folder does not exist");
  })) << session->Dump();
}

// A target named in UTF-8: the screen shows its letters in its own glyphs,
// shortened to the line; standard error gets the name whole as it was given.
TEST_F(PrinterFaultsE2eTest, ATargetWithLettersOutsideASCIIReadsRightOnBothSides) {
  const std::string name =
      (dir_ / ("no such folder for the st\xC3\xBC" "ckroom labels") / "caf\xC3\xA9.prn").string();
  auto session = Start(name);
  test::PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(30, 12, " ERROR - PRINTER OFF LINE  ")) << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([&](const VtermScreen& s) {
    const std::string row = s.RowText(24);
    EXPECT_TRUE(row.starts_with(" " + name.substr(0, 10))) << row;
    EXPECT_TRUE(row.ends_with("caf\xC3\xA9.prn: its folder does not exist ")) << row;
    EXPECT_NE(row.find("..."), std::string::npos) << row;
  });
  session->Send("\x1b");
  ASSERT_TRUE(session->WaitForText(26, 24, "PRESS SPACE BAR TO CONTIUE")) << session->Dump();
  session->Send(" ");
  test::EndProgram(*session);
  // The line is longer than a row: the rows are read as one.
  EXPECT_TRUE(session->WaitFor([&](const VtermScreen& s) {
    std::string rows;
    for (int row = 1; row <= s.Rows(); ++row) rows += s.RowText(row);
    return rows.find("stripewright: the printer was given up: " + name + ": its folder does not exist") !=
           std::string::npos;
  })) << session->Dump();
}

}  // namespace
}  // namespace sw
