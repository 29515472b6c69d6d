// The real binary at the edges a new user meets at the terminal: the usual
// 80x24 window, the size notice and Ctrl-C from it, the numeric keypad,
// terminal types that cannot draw the screen, and a cursor that cannot be
// hidden (vt100).

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "label_streams.h"
#include "pty_session.h"

namespace sw {
namespace {

using test::PtySession;
using test::TerminalCell;
using test::VtermScreen;
using namespace std::chrono_literals;

const std::string kSpacingReset = "\x1b\x32";

bool MenuShown(const VtermScreen& s) { return s.Text(33, 18, 17) == "ENTER AN OPTION ."; }

bool NoticeShown(const VtermScreen& s) {
  return s.Contains("resize the window to at least 80x24, or press Ctrl-C to leave");
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ExpectEndedWithZeroAndTerminalGivenBack(PtySession& session) {
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running\n" << session.Dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(test::DescribeModeDifference(session.ModesAtStart(), session.Modes()), "");
  session.Inspect([](const VtermScreen& s) {
    EXPECT_FALSE(s.AltScreen()) << "the alternate screen was left";
    EXPECT_TRUE(s.CursorVisible());
  });
}

// From the label-stock prompt of choice 2 or 3, once the choice is made, to
// the name screen.
void PassLabelStockPrompt(PtySession& session) {
  ASSERT_TRUE(session.WaitForText(15, 12, "PLACE STANDARD ONE ACROSS MAILING LABELS")) << session.Dump();
  session.Send(" ");
  ASSERT_TRUE(session.WaitForText(23, 10, "ENTER NAME TO APPEAR ON TOP OF LABEL:")) << session.Dump();
}

class TerminalEdgesE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/stripewright-edges-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<PtySession> Start(const std::string& printer, int rows, int columns,
                                    std::optional<std::string> term = "xterm-256color") {
    PtySession::Options options;
    options.rows = rows;
    options.columns = columns;
    options.environment["STRIPEWRIGHT_PRINTER"] = printer;
    options.environment["TERM"] = term;
    return std::make_unique<PtySession>(std::vector<std::string>{STRIPEWRIGHT_BINARY}, options);
  }
  std::string Capture() const { return dir_ + "/labels.prn"; }

  std::string dir_;
};

// ---- 80x24 is enough ----

// One screen on the way through the program: the keys that lead to it and
// a text that shows it is there (1-based column, row).
struct ScreenStep {
  const char* screen;
  const char* keys;
  int column;
  int row;
  const char* text;
};

enum class WalkPrinter { kCaptureFile, kFullDevice, kInMissingFolder };

struct Walk {
  const char* name;
  WalkPrinter printer;
  std::vector<ScreenStep> steps;
};

// A case by its name, as its test is named.
void PrintTo(const Walk& c, std::ostream* out) { *out << c.name; }

const Walk kWalks[] = {
    {"MenuTestPatternAndEntryScreens",
     WalkPrinter::kCaptureFile,
     {
         {"menu", "", 33, 18, "ENTER AN OPTION ."},
         {"error box", "5\r", 28, 12, "PRESS ANY KEY TO CONTINUE"},
         {"label-stock prompt", "x1\r", 15, 12, "PLACE STANDARD ONE ACROSS MAILING LABELS IN THE PRINTER"},
         {"test-pattern question", " ", 20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N"},
         {"label-stock prompt of choice 2", "n2\r", 15, 12, "PLACE STANDARD ONE ACROSS MAILING LABELS"},
         {"name screen", " ", 23, 10, "ENTER NAME TO APPEAR ON TOP OF LABEL:"},
         {"barcode entry screen", "NAME\r", 22, 13, "ENTER BAR CODE TO PRINT:"},
         {"label-stock prompt of choice 3", "QUIT\r3\r", 15, 12, "PLACE STANDARD ONE ACROSS MAILING LABELS"},
         {"name screen of choice 3", " ", 23, 10, "ENTER NAME TO APPEAR ON TOP OF LABEL:"},
         {"starting number screen", "\r", 17, 12, "ENTER STARTING BARCODE NUMBER"},
         {"ending number screen", "5\r", 18, 14, "ENTER ENDING BARCODE NUMBER"},
         {"menu after Esc", "\x1b", 33, 18, "ENTER AN OPTION ."},
     }},
    {"PrintingScreenWithThePrinterOffLine",
     WalkPrinter::kFullDevice,
     {
         {"name screen", "2\r ", 23, 10, "ENTER NAME TO APPEAR ON TOP OF LABEL:"},
         {"printing screen, printer off line", "N\rA\rQUIT\r", 35, 20, "PRINTER OFF LINE!"},
         {"menu after giving the printer up", "\x1b", 33, 18, "ENTER AN OPTION ."},
     }},
    {"OffLinePopUpAndAbortScreen",
     WalkPrinter::kInMissingFolder,
     {
         {"off-line pop-up", "1\r ", 21, 14, "  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT"},
         {"abort screen", "\x1b", 26, 24, "PRESS SPACE BAR TO CONTIUE"},
         {"menu after the abort screen", "q", 33, 18, "ENTER AN OPTION ."},
     }},
};

bool SameCell(const TerminalCell& a, const TerminalCell& b) {
  return a.text == b.text && a.foreground == b.foreground && a.background == b.background &&
         a.bold == b.bold && a.blink == b.blink && a.reverse == b.reverse;
}

// What an 80x24 terminal shows against what 80x25 shows of the same run:
// empty when rows 1-24 and the cursor are alike and row 25 is blank.
std::string DifferenceAt24Rows(const VtermScreen& full, const VtermScreen& short_one) {
  std::string out;
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (!SameCell(full.Cell(column, row), short_one.Cell(column, row))) {
        out += "cell " + std::to_string(column) + "," + std::to_string(row) + " differs\n";
        if (out.size() > 400) return out;
      }
    }
  }
  for (int column = 1; column <= 80; ++column) {
    const TerminalCell cell = full.Cell(column, 25);
    if ((cell.text != "" && cell.text != " ") || cell.background > 0 || cell.reverse) {
      out += "row 25 holds something at column " + std::to_string(column) + "\n";
    }
  }
  if (full.CursorVisible() != short_one.CursorVisible()) out += "cursor shown on one only\n";
  if (full.CursorVisible() &&
      (full.CursorColumn() != short_one.CursorColumn() || full.CursorRow() != short_one.CursorRow())) {
    out += "cursor elsewhere\n";
  }
  return out;
}

class EveryScreenAt24RowsTest : public TerminalEdgesE2eTest, public ::testing::WithParamInterface<Walk> {};

// The same keys to the program at 80x25 and at 80x24: at every screen the
// 24 rows show exactly what the 25 rows show on theirs, and row 25 is blank.
TEST_P(EveryScreenAt24RowsTest, ShowsTheWholeScreen) {
  const Walk& walk = GetParam();
  // Each run prints into a capture of its own.
  const auto printer = [&](const std::string& capture) -> std::string {
    switch (walk.printer) {
      case WalkPrinter::kCaptureFile: return dir_ + "/" + capture;
      case WalkPrinter::kFullDevice: return "/dev/full";
      // Never created: both runs may name the same one, as the reason under
      // the off-line pop-up shows it.
      case WalkPrinter::kInMissingFolder: return dir_ + "/missing/labels.prn";
    }
    return {};
  };
  auto full = Start(printer("labels-25.prn"), 25, 80);
  auto short_one = Start(printer("labels-24.prn"), 24, 80);
  for (const ScreenStep& step : walk.steps) {
    SCOPED_TRACE(step.screen);
    for (PtySession* session : {full.get(), short_one.get()}) {
      session->Send(step.keys);
      ASSERT_TRUE(session->WaitForText(step.column, step.row, step.text, 10000ms)) << session->Dump();
    }
    full->WaitQuiet(50ms);
    short_one->WaitQuiet(50ms);
    const std::string difference = full->Inspect([&](const VtermScreen& f) {
      return short_one->Inspect([&](const VtermScreen& s) { return DifferenceAt24Rows(f, s); });
    });
    EXPECT_EQ(difference, "") << "80x25:\n" << full->Dump() << "80x24:\n" << short_one->Dump();
  }
  for (PtySession* session : {full.get(), short_one.get()}) {
    session->Send("4\r");
    ExpectEndedWithZeroAndTerminalGivenBack(*session);
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, EveryScreenAt24RowsTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<Walk>& p) { return std::string(p.param.name); });

// ---- A way out of the size notice ----

TEST_F(TerminalEdgesE2eTest, CtrlCAtTheSizeNoticeLeavesAsChoiceFourDoes) {
  auto session = Start(Capture(), 20, 70);
  ASSERT_TRUE(session->WaitFor(NoticeShown)) << session->Dump();
  EXPECT_TRUE(session->Inspect([](const VtermScreen& s) {
    return s.Contains("STRIPEWRIGHT needs a terminal of 80x24; this one is 70x20;");
  })) << session->Dump();
  session->Send("\x03");
  ExpectEndedWithZeroAndTerminalGivenBack(*session);
  EXPECT_EQ(Read(Capture()), "");
}

// Ctrl-C at the notice in the middle of a long series: the label being
// printed is finished, then the program leaves, so the printer holds whole
// labels only.
TEST_F(TerminalEdgesE2eTest, CtrlCAtTheSizeNoticeDuringASeriesLeavesAfterTheLabel) {
  auto session = Start(Capture(), 25, 80);
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->Send("3\r");
  ASSERT_NO_FATAL_FAILURE(PassLabelStockPrompt(*session));
  session->Send("LOT\r1\r99999999\r");
  ASSERT_TRUE(session->WaitForText(24, 12, "PRINTING")) << session->Dump();
  session->Resize(20, 70);
  ASSERT_TRUE(session->WaitFor(NoticeShown)) << session->Dump();
  session->Send("\x03");
  ExpectEndedWithZeroAndTerminalGivenBack(*session);

  const std::string printed = Read(Capture());
  ASSERT_FALSE(printed.empty());
  int labels = 0;
  while (test::SeriesJobBytes("LOT", test::NumberTexts(1, labels)).size() < printed.size()) ++labels;
  EXPECT_EQ(printed, test::SeriesJobBytes("LOT", test::NumberTexts(1, labels))) << "whole labels only";
}

// ---- The numeric keypad ----

// The keypad's digits, signs and Enter in the option field, the name field,
// both number fields and the barcode field.
TEST_F(TerminalEdgesE2eTest, KeypadDigitsAndEnterWorkInEveryField) {
  auto session = Start(Capture(), 25, 80);
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  EXPECT_EQ(session->PressKeypad("3\r"), "\x1bOs\x1bOM") << "the keypad is in application mode";
  ASSERT_NO_FATAL_FAILURE(PassLabelStockPrompt(*session));
  session->PressKeypad("42\r");
  ASSERT_TRUE(session->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << session->Dump();
  session->PressKeypad("07\r");
  ASSERT_TRUE(session->WaitForText(18, 14, "ENTER ENDING BARCODE NUMBER")) << session->Dump();
  session->PressKeypad("9\r");
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();

  session->PressKeypad("2\r");
  ASSERT_NO_FATAL_FAILURE(PassLabelStockPrompt(*session));
  session->PressKeypad("\r");
  ASSERT_TRUE(session->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << session->Dump();
  session->PressKeypad("3.5-1/2+0\r");
  session->Send("QUIT");
  session->PressKeypad("\r");
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->Send("4");
  session->PressKeypad("\r");
  ExpectEndedWithZeroAndTerminalGivenBack(*session);
  EXPECT_EQ(session->PressKeypad("\r"), "\n") << "the keypad is given back in normal mode";

  EXPECT_EQ(Read(Capture()), test::SeriesJobBytes("42", test::NumberTexts(7, 9)) + kSpacingReset +
                                 test::TypedJobBytes("", {"3.5-1/2+0"}) + kSpacingReset);
}

// ---- Terminals that cannot draw ----

struct RefusedTerminal {
  const char* name;
  std::optional<std::string> term;
  const char* message;
};

// A case by its name, as its test is named.
void PrintTo(const RefusedTerminal& c, std::ostream* out) { *out << c.name; }

const RefusedTerminal kRefusedTerminals[] = {
    {"Dumb", "dumb", "the terminal type \"dumb\" cannot move the cursor or clear the screen"},
    {"Unset", std::nullopt, "TERM is not set"},
    {"Empty", "", "TERM is not set"},
    {"Unknown", "no-such-terminal", "cannot work with the terminal type \"no-such-terminal\""},
    {"UnknownWithAnEscape", "vt\x1b[2J", "cannot work with the terminal type \"vt?[2J\""},
};

class RefusedTerminalTest : public TerminalEdgesE2eTest,
                            public ::testing::WithParamInterface<RefusedTerminal> {};

// Refused at start-up: one line on standard error, status 1, and nothing
// sent to the terminal or the printer.
TEST_P(RefusedTerminalTest, SaysWhyOnStandardErrorAndEndsWithOne) {
  const std::string errors = dir_ + "/stderr";
  PtySession::Options options;
  options.environment["STRIPEWRIGHT_PRINTER"] = Capture();
  options.environment["TERM"] = GetParam().term;
  PtySession session({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", STRIPEWRIGHT_BINARY, errors}, options);
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  const std::string said = Read(errors);
  EXPECT_EQ(said.rfind("stripewright: " + std::string(GetParam().message), 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_EQ(session.BytesReceived(), 0u) << session.Dump();
  EXPECT_EQ(test::DescribeModeDifference(session.ModesAtStart(), session.Modes()), "");
  EXPECT_FALSE(std::filesystem::exists(Capture()));
}

INSTANTIATE_TEST_SUITE_P(Types, RefusedTerminalTest, ::testing::ValuesIn(kRefusedTerminals),
                         [](const ::testing::TestParamInfo<RefusedTerminal>& p) {
                           return std::string(p.param.name);
                         });

// ---- A cursor that cannot be hidden ----

std::pair<int, int> CursorAt(const VtermScreen& s) { return {s.CursorColumn(), s.CursorRow()}; }

// vt100 has no way to hide the cursor: where a screen hides it, it waits at
// the bottom-right cell; in a field it stands in the field.
TEST_F(TerminalEdgesE2eTest, OnVt100TheHiddenCursorWaitsBottomRight) {
  auto session = Start(Capture(), 24, 80, "vt100");
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->WaitQuiet(50ms);
  EXPECT_EQ(session->Inspect(CursorAt), std::pair(80, 24));

  session->Send("2\r");
  ASSERT_NO_FATAL_FAILURE(PassLabelStockPrompt(*session));
  session->Send("AB");
  ASSERT_TRUE(session->WaitForText(30, 12, "AB")) << session->Dump();
  session->WaitQuiet(50ms);
  EXPECT_EQ(session->Inspect(CursorAt), std::pair(32, 12)) << "after the text typed";

  session->Send("\x1b");
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->WaitQuiet(50ms);
  EXPECT_EQ(session->Inspect(CursorAt), std::pair(80, 24));
  session->Send("4\r");
  const auto status = session->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
}  // namespace sw
