// The three jobs from end to end: the real binary in a pseudo-terminal,
// printing to a capture file, a FIFO or a loopback socket, with printers
// that stop, vanish and come back, terminals that change size, and signals
// in the middle of a job.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fifo_printer.h"
#include "label/printer_kind.h"
#include "label_streams.h"
#include "loopback_printer.h"
#include "menu_driver.h"
#include "pty_session.h"
#include "stream_description.h"

namespace sw {
namespace {

using test::EndProgram;
using test::MenuShown;
using test::PassLabelStockPrompt;
using test::PtySession;
using test::StartLabelJob;
using test::VtermScreen;
using namespace std::chrono_literals;

constexpr int kLightRed = 9;  // PC colour 12 on a 16-colour terminal
const std::string kSpacingReset = "\x1b\x32";

class JobsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/stripewright-jobs-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  // `pins` is STRIPEWRIGHT_PINS, unset when null.
  std::unique_ptr<PtySession> Start(const std::string& printer, const char* pins = nullptr) {
    PtySession::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = printer;
    options.environment["STRIPEWRIGHT_PINS"] =
        pins == nullptr ? std::nullopt : std::optional<std::string>(pins);
    auto session = std::make_unique<PtySession>(std::vector<std::string>{STRIPEWRIGHT_BINARY}, options);
    EXPECT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
    return session;
  }
  std::string Capture() const { return dir_ + "/labels.prn"; }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
};

TEST_F(JobsE2eTest, TestPatternOnePassPerAnswerUntilNo) {
  auto session = Start(Capture());
  PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N")) << session->Dump();
  EXPECT_TRUE(test::SameStream(kSpacingReset + test::TestPatternPassBytes(), Read(Capture())));
  session->Send("y");
  const std::string two = kSpacingReset + test::TestPatternPassBytes() + test::TestPatternPassBytes();
  for (int tries = 0; tries < 500 && Read(Capture()) != two; ++tries) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(test::SameStream(two, Read(Capture())));
  session->WaitQuiet(50ms);
  EXPECT_EQ(session->Text(20, 12, 38), "DO YOU WANT ANOTHER TEST PATTERN ? Y/N");
  session->Send("n");
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream(two, Read(Capture())));
}

TEST_F(JobsE2eTest, PrinterThatCannotBeOpenedHoldsTheJobUntilEsc) {
  auto session = Start(dir_ + "/no such folder/labels.prn");
  PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(21, 14, "  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT"))
      << session->Dump();
  EXPECT_EQ(session->Text(30, 12, 27), " ERROR - PRINTER OFF LINE  ");
  session->Send(" ");  // still not there: the same pop-up again
  ASSERT_TRUE(session->WaitForText(30, 12, " ERROR - PRINTER OFF LINE  "));
  session->Send("\x1b");
  ASSERT_TRUE(session->WaitForText(26, 24, "PRESS SPACE BAR TO CONTIUE")) << session->Dump();
  EXPECT_EQ(session->Text(25, 12, 34), "PRINTING OF BARCODE LABELS ABORTED");
  session->Send("q");
  EndProgram(*session);
}

TEST_F(JobsE2eTest, FullDeviceRaisesTheNoticeAndEscGivesUp) {
  auto session = Start("/dev/full");
  PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(35, 20, "PRINTER OFF LINE!", 10000ms)) << session->Dump();
  EXPECT_TRUE(session->Cell(35, 20).blink);
  EXPECT_EQ(session->Cell(35, 20).foreground, kLightRed);
  session->Send("\x1b");
  EndProgram(*session);
}

TEST_F(JobsE2eTest, TypedLabelsPrintByteForByte) {
  auto session = Start(Capture());
  StartLabelJob(*session, '2', "STOCKROOM");
  ASSERT_TRUE(session->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(30, 4, 23), "PRINTING BARCODE LABELS");
    EXPECT_EQ(s.Cell(30, 4).foreground, kLightRed);
    EXPECT_EQ(s.Text(19, 7, 43), "ENTER QUIT TO START PRINTING LABELS ENTERED");
    EXPECT_EQ(s.Cell(25, 7).foreground, kLightRed);
    EXPECT_EQ(s.Cell(28, 7).foreground, kLightRed);
    EXPECT_NE(s.Cell(19, 7).foreground, kLightRed);
    EXPECT_EQ(s.Text(21, 8, 39), "(A MAXIMUM OF 50 LABELS CAN BE ENTERED)");
  });
  for (const char* text : {"A1\r", "part-0042\r", "BIN 7/C\r", "QUIT\r"}) session->Send(text);
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream(
      test::TypedJobBytes("STOCKROOM", {"A1", "PART-0042", "BIN 7/C"}) + kSpacingReset, Read(Capture())));
}

// STRIPEWRIGHT_PINS=24: the labels of both label jobs are laid out for a
// 24-pin printer; the test pattern and the menu's closing ESC "2" are the
// same on both kinds.
TEST_F(JobsE2eTest, TwentyFourPinsLayTheLabelsOfEveryJobOutForTheirPrinter) {
  auto session = Start(Capture(), "24");
  PassLabelStockPrompt(*session, '1');
  ASSERT_TRUE(session->WaitForText(20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N")) << session->Dump();
  session->Send("n");
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  StartLabelJob(*session, '2', "STOCKROOM");
  ASSERT_TRUE(session->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << session->Dump();
  session->Send("A1\rpart-0042\rBIN 7/C\rQUIT\r");
  ASSERT_TRUE(session->WaitFor(MenuShown, 30000ms)) << session->Dump();
  StartLabelJob(*session, '3', "BIN");
  ASSERT_TRUE(session->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << session->Dump();
  session->Send("98\r102\r");
  EndProgram(*session);

  const PrinterKind kind = PrinterKind::kTwentyFourPin;
  EXPECT_TRUE(test::SameStream(
      kSpacingReset + test::TestPatternPassBytes() +
          test::TypedJobBytes("STOCKROOM", {"A1", "PART-0042", "BIN 7/C"}, kind) + kSpacingReset +
          test::SeriesJobBytes("BIN", test::NumberTexts(98, 102), kind) + kSpacingReset,
      Read(Capture())));
}

// Any other value is refused before the terminal is taken over: one line
// naming the variable and the values it takes, status 2, nothing sent to
// the terminal or the printer.
TEST_F(JobsE2eTest, PinsSettingOtherThanNineOrTwentyFourIsRefusedWithTwo) {
  struct Case {
    const char* value;
    const char* shown;
  };
  for (const Case& c : {Case{"12", "'12'"}, Case{"nine", "'nine'"}, Case{"\x1b[2J", "'<U+001B>[2J'"}}) {
    SCOPED_TRACE(c.shown);
    const std::string errors = dir_ + "/stderr";
    PtySession::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = Capture();
    options.environment["STRIPEWRIGHT_PINS"] = c.value;
    PtySession session({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", STRIPEWRIGHT_BINARY, errors}, options);
    const auto status = session.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
    EXPECT_EQ(Read(errors),
              "stripewright: STRIPEWRIGHT_PINS is " + std::string(c.shown) + "; it takes 9 or 24\n");
    EXPECT_EQ(session.BytesReceived(), 0u) << session.Dump();
    EXPECT_EQ(test::DescribeModeDifference(session.ModesAtStart(), session.Modes()), "");
    EXPECT_FALSE(std::ifstream(Capture()).good());
  }
}

TEST_F(JobsE2eTest, NameScreenShowsTheKeyLegend) {
  auto session = Start(Capture());
  PassLabelStockPrompt(*session, '3');
  ASSERT_TRUE(session->WaitForText(23, 10, "ENTER NAME TO APPEAR ON TOP OF LABEL:")) << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(35, 7, 8), "ESC Menu");
    EXPECT_EQ(s.Cell(35, 7).background, 2);  // green
    EXPECT_EQ(s.Cell(35, 7).foreground, 0);
    EXPECT_EQ(s.Cell(39, 7).background, 7);  // light grey
    EXPECT_EQ(s.Text(30, 12, 24), std::string(24, '.'));
  });
  session->Send("\x1b");
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream("", Read(Capture())));
}

TEST_F(JobsE2eTest, SeriesFromLeadingZerosPrintsByteForByte) {
  auto session = Start(Capture());
  StartLabelJob(*session, '3', "BIN");
  ASSERT_TRUE(session->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << session->Dump();
  session->Send("007\r");
  ASSERT_TRUE(session->WaitForText(18, 14, "ENTER ENDING BARCODE NUMBER")) << session->Dump();
  EXPECT_EQ(session->Text(48, 12, 3), "7  ");
  session->Send("10\r");
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream(test::SeriesJobBytes("BIN", test::NumberTexts(7, 10)) + kSpacingReset,
                               Read(Capture())));
}

TEST_F(JobsE2eTest, PrintingScreenWhileTheJobWaitsForThePrinter) {
  test::FifoPrinter printer(dir_ + "/printer");
  printer.PauseAfter(0);
  auto session = Start(printer.Path());
  StartLabelJob(*session, '2', "DOCK");
  // More than the printer's buffer holds, so the job waits on the printer.
  const std::vector<std::string> texts(6, "ABC");
  for (const std::string& text : texts) session->Send(text + "\r");
  session->Send("QUIT\r");
  ASSERT_TRUE(session->WaitForText(24, 12, "PRINTING ...................")) << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(54, 12, 3), "ABC");
    EXPECT_EQ(s.Text(28, 14, 23), "PRESS Esc STOP PRINTING");
    EXPECT_EQ(s.Cell(34, 14).foreground, kLightRed);
    EXPECT_EQ(s.Cell(36, 14).foreground, kLightRed);
    EXPECT_NE(s.Cell(28, 14).foreground, kLightRed);
  });
  printer.GoOn();
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("DOCK", texts) + kSpacingReset, printer.Received()));
}

// A job of 20 labels to a printer whose reader stops for 10 seconds in the
// middle: the notice shows, the job finishes when the reader goes on, and
// the printer receives exactly the stream, nothing lost, nothing doubled.
TEST_F(JobsE2eTest, PrinterThatStopsForTenSecondsLosesNothing) {
  test::FifoPrinter printer(dir_ + "/printer");
  const std::string expected = test::SeriesJobBytes("SHELF", test::NumberTexts(1, 20)) + kSpacingReset;
  printer.PauseAfter(expected.size() / 3);
  auto session = Start(printer.Path());
  StartLabelJob(*session, '3', "SHELF");
  session->Send("1\r20\r");
  ASSERT_TRUE(session->WaitForText(35, 20, "PRINTER OFF LINE!", 15000ms)) << session->Dump();
  std::this_thread::sleep_for(10s);
  printer.GoOn();
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream(expected, printer.Received()));
  EXPECT_FALSE(session->Inspect([](const VtermScreen& s) { return s.Contains("PRINTER OFF LINE"); }));
}

// A network printer that drops the connection once in the middle of a job
// and takes a new one: the job finishes, the program is not killed by
// SIGPIPE, and the new connection first gets what finishes any command the
// printer may be left inside and the feed to the next label's top, then
// the label the reset cut again whole, from where the printer's own stack
// had stopped taking it, and the rest of the job: nothing missing, and no
// label after it off the label grid.
TEST_F(JobsE2eTest, NetworkPrinterThatDropsTheConnectionOnce) {
  test::LoopbackPrinter printer;
  std::vector<std::string> texts;
  std::string typed;
  for (int n = 1; n <= 24; ++n) {
    texts.push_back("N" + std::to_string(n));
    typed += texts.back() + "\r";
  }
  const std::string expected = test::TypedJobBytes("NET", texts) + kSpacingReset;
  std::string first, second;
  std::size_t taken_unread = 0;
  std::thread server([&] {
    // First connection: read a third of the job, let the program fill the
    // small window, then reset it with what the stack took unread.
    first = printer.Receive(expected.size() / 3);
    taken_unread = printer.UnreadOnceSettled();
    printer.Reset();
    // The next one gets the rest; the program closes it after the menu's ESC "2".
    second = printer.ReceiveToEnd();
  });

  auto session = Start(printer.Value());
  StartLabelJob(*session, '2', "NET");
  session->Send(typed + "QUIT\r");
  EndProgram(*session);
  server.join();
  ASSERT_FALSE(second.empty());
  EXPECT_GT(taken_unread, 0u);
  // The cut label begins at the last label's start within what the stack
  // took.
  const std::size_t acknowledged = first.size() + taken_unread;
  std::size_t cut_from = 0;
  for (std::size_t k = 1; k <= texts.size(); ++k) {
    const std::size_t start =
        test::TypedJobBytes("NET", std::vector<std::string>(texts.begin(), texts.begin() + k - 1)).size();
    if (start <= acknowledged) cut_from = start;
  }
  const std::string again = expected.substr(cut_from);
  ASSERT_TRUE(second.ends_with(again)) << second.size() << " bytes, " << again.size() << " expected at the end";
  const std::string before = second.substr(0, second.size() - again.size());
  const std::size_t zeros = before.find_first_not_of('\0');
  ASSERT_NE(zeros, std::string::npos);
  EXPECT_GE(zeros, 23u) << "as long as the longest graphics command";
  EXPECT_EQ(before[zeros], '\r');
  const std::string feed = before.substr(zeros + 1);
  EXPECT_TRUE(feed.empty() || (feed.size() == 3 && feed.starts_with("\x1bJ"))) << feed.size();
}

// Resizing many times while a job prints, down to 40x10 and back: the
// stream is unchanged and the screen whole afterwards.
TEST_F(JobsE2eTest, ResizesWhilePrintingChangeNothing) {
  test::FifoPrinter printer(dir_ + "/printer");
  const std::string expected = test::SeriesJobBytes("", test::NumberTexts(1, 20)) + kSpacingReset;
  printer.PauseAfter(0);
  auto session = Start(printer.Path());
  StartLabelJob(*session, '3', "");
  session->Send("1\r20\r");
  ASSERT_TRUE(session->WaitForText(24, 12, "PRINTING")) << session->Dump();
  const std::pair<int, int> sizes[] = {{24, 80},  {10, 40}, {30, 100}, {25, 79},
                                       {50, 200}, {10, 40}, {25, 80}};
  for (int round = 0; round < 6; ++round) {
    for (const auto& [rows, columns] : sizes) {
      session->Resize(rows, columns);
      std::this_thread::sleep_for(15ms);
    }
    printer.PauseAfter(expected.size() * static_cast<std::size_t>(round + 1) / 8);
  }
  printer.GoOn();
  ASSERT_TRUE(session->WaitFor(MenuShown, 30000ms)) << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(15, 2, 1), "╔");
    EXPECT_EQ(s.Text(35, 4, 12), "STRIPEWRIGHT");
    EXPECT_EQ(s.Text(26, 15, 27), "4... EXIT TO DOS LEVEL MENU");
    EXPECT_EQ(s.Text(66, 20, 1), "╝");
    EXPECT_EQ(s.RowText(22), std::string(80, ' '));
  });
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream(expected, printer.Received()));
}

// A printer that holds a label up (within its time-out, so it never counts
// as off line) does not hold the screen up: the size notice comes within
// moments of the window getting too small, and the printing screen within
// moments of it getting large enough again, long before the label ends.
TEST_F(JobsE2eTest, TheScreenFollowsAResizeWhileThePrinterHoldsALabelUp) {
  test::FifoPrinter printer(dir_ + "/printer");
  const std::string expected = test::SeriesJobBytes("", test::NumberTexts(1, 2)) + kSpacingReset;
  printer.PauseAfter(1000);
  auto session = Start(printer.Path());
  StartLabelJob(*session, '3', "");
  session->Send("1\r2\r");
  ASSERT_TRUE(session->WaitForText(24, 12, "PRINTING")) << session->Dump();
  ASSERT_TRUE(printer.WaitForBytes(1000, 10));
  std::this_thread::sleep_for(200ms);
  const auto took = [&](int rows, int columns, const std::function<bool(const VtermScreen&)>& shown) {
    const auto start = std::chrono::steady_clock::now();
    session->Resize(rows, columns);
    EXPECT_TRUE(session->WaitFor(shown, 5000ms)) << session->Dump();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  };
  const auto notice = took(10, 40, [](const VtermScreen& s) { return s.Contains("needs a terminal"); });
  const auto screen = took(25, 80, [](const VtermScreen& s) { return s.Text(24, 12, 12) == "PRINTING ..."; });
  // The bounds are generous for a loaded machine; each took about 50 ms.
  EXPECT_LT(notice, 1000ms);
  EXPECT_LT(screen, 1000ms);
  printer.GoOn();
  ASSERT_TRUE(session->WaitFor(MenuShown, 30000ms)) << session->Dump();
  EndProgram(*session);
  EXPECT_TRUE(test::SameStream(expected, printer.Received()));
}

TEST_F(JobsE2eTest, ScreenIsWholeAfterResizingDownAndBack) {
  auto session = Start(Capture());
  session->Resize(10, 40);
  ASSERT_TRUE(session->WaitFor([](const VtermScreen& s) { return s.Contains("needs a terminal"); }));
  session->Resize(25, 80);
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(35, 4, 12), "STRIPEWRIGHT");
    EXPECT_EQ(s.Text(26, 13, 29), "3... PRINT A SERIES OF LABELS");
    EXPECT_FALSE(s.Contains("needs a terminal"));
  });
  EndProgram(*session);
}

class SignalDuringJobTest : public JobsE2eTest, public ::testing::WithParamInterface<int> {};

// A signal in the middle of a long series: the terminal is given back and
// the capture holds whole write operations only, every one a full line.
TEST_P(SignalDuringJobTest, LeavesOnlyWholeWritesAndTheTerminalAsFound) {
  auto session = Start(Capture());
  StartLabelJob(*session, '3', "LOT");
  session->Send("1\r99999999\r");
  ASSERT_TRUE(session->WaitForText(24, 12, "PRINTING")) << session->Dump();
  std::this_thread::sleep_for(300ms);
  session->Signal(GetParam());
  const auto status = session->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam()) << *status;
  EXPECT_EQ(test::DescribeModeDifference(session->ModesAtStart(), session->Modes()), "");
  EXPECT_FALSE(session->Inspect([](const VtermScreen& s) { return s.AltScreen(); }));

  const std::string printed = Read(Capture());
  ASSERT_GT(printed.size(), 0u);
  ASSERT_GE(printed.size(), 2u);
  EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n") << "ends inside a write";
  const std::string one = test::SeriesJobBytes("LOT", {"1"});
  const int labels = static_cast<int>(printed.size() / (one.size() - 10)) + 2;
  const std::string expected = test::SeriesJobBytes("LOT", test::NumberTexts(1, labels));
  EXPECT_EQ(printed, expected.substr(0, printed.size()));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringJobTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::string(p.param == SIGTERM ? "Term" : "Hup");
                         });

}  // namespace
}  // namespace sw
