// The screen while the printer holds the program up, from end to end: it is
// brought up to date before the wait, a late Esc from a job does not reach
// the menu, and a number too long for its row is cut off at the edge.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fifo_printer.h"
#include "label_streams.h"
#include "menu_driver.h"
#include "pty_session.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::PtySession;
using test::VtermScreen;

class ScreenEdgesE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-screen-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    printer_ = std::make_unique<test::FifoPrinter>((dir_ / "printer").string());
  }
  void TearDown() override {
    printer_.reset();
    fs::remove_all(dir_);
  }

  std::unique_ptr<PtySession> Start() {
    PtySession::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = printer_->Path();
    auto session = std::make_unique<PtySession>(std::vector<std::string>{STRIPEWRIGHT_BINARY}, options);
    EXPECT_TRUE(session->WaitFor(test::MenuShown)) << session->Dump();
    return session;
  }

  fs::path dir_;
  std::unique_ptr<test::FifoPrinter> printer_;
};

// A printer that takes nothing: the test pattern's screen shows while the
// program waits for it, not only once the off-line notice comes 3 s later.
TEST_F(ScreenEdgesE2eTest, ThePrintingScreenShowsWhileThePrinterHoldsTheFirstPassUp) {
  printer_->PauseAfter(0);
  auto session = Start();
  session->Send("1\r");
  ASSERT_TRUE(session->WaitForText(15, 12, "PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER"));
  const auto pressed = Clock::now();
  session->Send(" ");
  ASSERT_TRUE(session->WaitForText(35, 12, "PRINTING TEST PATTERN", 10000ms)) << session->Dump();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
  EXPECT_LT(took, 1000ms) << took.count() << " ms";
  EXPECT_FALSE(session->Inspect([](const VtermScreen& s) { return s.Contains("PRINTER OFF LINE"); }));
  printer_->GoOn();
  ASSERT_TRUE(session->WaitForText(20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N", 10000ms))
      << session->Dump();
  session->Send("n");
  test::EndProgram(*session);
}

// Esc typed while the job's last label prints is too late to stop it; it
// does not reach the menu's option field as an invalid choice.
TEST_F(ScreenEdgesE2eTest, AnEscDuringTheLastLabelLeavesTheMenuAsItIs) {
  printer_->PauseAfter(1000);
  auto session = Start();
  test::StartLabelJob(*session, '2', "DOCK");
  ASSERT_TRUE(session->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << session->Dump();
  session->Send("A1\rQUIT\r");
  ASSERT_TRUE(session->WaitForText(24, 12, "PRINTING ...................", 10000ms)) << session->Dump();
  ASSERT_TRUE(printer_->WaitForBytes(1000, 10));
  session->Send("\x1b");
  std::this_thread::sleep_for(500ms);
  printer_->GoOn();
  ASSERT_TRUE(session->WaitFor(test::MenuShown, 10000ms)) << session->Dump();
  session->WaitQuiet(300ms);
  EXPECT_FALSE(session->Inspect([](const VtermScreen& s) { return s.Contains("INVALID CHOICE"); }))
      << session->Dump();
  test::EndProgram(*session);
  EXPECT_EQ(printer_->Received(), test::TypedJobBytes("DOCK", {"A1"}) + "\x1b\x32");
}

// A series number of 28 digits, written from column 54, is cut off at
// column 80 and never runs onto the next row.
TEST_F(ScreenEdgesE2eTest, ALongSeriesNumberIsCutOffAtTheRightEdge) {
  printer_->PauseAfter(500);
  auto session = Start();
  test::StartLabelJob(*session, '3', "BIN");
  ASSERT_TRUE(session->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << session->Dump();
  session->Send("9E27\r1\r");
  const std::string number = "9" + std::string(27, '0');
  ASSERT_TRUE(session->WaitForText(54, 12, number.substr(0, 27), 10000ms)) << session->Dump();
  EXPECT_EQ(session->Text(1, 13, 80), std::string(80, ' '));
  printer_->GoOn();
  test::EndProgram(*session);
}

}  // namespace
}  // namespace sw
