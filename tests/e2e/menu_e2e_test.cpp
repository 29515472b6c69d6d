// The whole program in a pseudo-terminal, read back through libvterm: the
// main menu, the invalid-choice box, the ways out and what they leave
// behind, the size notice, and a start without a terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "pty_session.h"

// Drives the built program as a separate process and judges it by what its terminal shows and how
// it exits. The fixture gives each test an empty temporary file as the printer; Start launches the
// program against it, and the test then alternates waiting for text, sending keys and inspecting
// cells. Input goes out only after the expected screen has appeared, and the terminal's restored
// state is checked only after WaitExit. The last test bypasses the fixture and spawns the program
// on plain pipes, handing it this process's environment.
extern char** environ;

namespace sw {
namespace {

using test::PtySession;
using test::TerminalCell;
using test::VtermScreen;
using namespace std::chrono_literals;

// Palette indices as the emulator reports them: 8 to 15 are the bright forms of 0 to 7, so bright
// white is 7 + 8 = 15.
constexpr int kWhite = 15;
constexpr int kBlue = 4;  // ANSI blue, PC colour 1
constexpr int kRed = 1;   // ANSI red, PC colour 4
constexpr int kBlack = 0;

// Takes a string, not a char, because a box-drawing character is several bytes in UTF-8: 50 of "═"
// fill 50 cells but take 150 bytes. Zero or negative times gives an empty string.
std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Rows and columns below are 0-based: screen row 18 is index 17.
class MenuE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp overwrites the six X's in place, so this must be a writable array, not a pointer to
    // a literal.
    char name[] = "/tmp/stripewright-e2e-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // Only the path is needed: the program opens the printer by name through its environment. The
    // file stays behind, empty, which lets a test prove later that nothing was written to it.
    close(fd);
    printer_path_ = name;
  }
  void TearDown() override { unlink(printer_path_.c_str()); }

  // Returns without waiting for any screen, because a terminal that is too small shows the notice
  // instead of the menu. The caller has to wait for the screen it expects before it sends keys.
  std::unique_ptr<PtySession> Start(int rows = 25, int columns = 80) {
    PtySession::Options options;
    options.rows = rows;
    options.columns = columns;
    options.environment["STRIPEWRIGHT_PRINTER"] = printer_path_;
    return std::make_unique<PtySession>(std::vector<std::string>{STRIPEWRIGHT_BINARY}, options);
  }

  // Text takes a 1-based column, a 1-based row and a width. A match proves only that the prompt
  // has been drawn; tests that look at other rows let the output go quiet first.
  static bool MenuShown(const VtermScreen& s) { return s.Text(33, 18, 15) == "ENTER AN OPTION"; }

  // Call this after the program has ended, since until then its own modes are rightly in force.
  static void ExpectTerminalGivenBack(PtySession& session) {
    EXPECT_EQ(test::DescribeModeDifference(session.ModesAtStart(), session.Modes()), "");
    session.Inspect([](const VtermScreen& s) {
      // Without this check, a program that never switched to the alternate screen would also pass
      // the next one.
      EXPECT_TRUE(s.EverUsedAltScreen());
      EXPECT_FALSE(s.AltScreen()) << "the alternate screen was left";
      EXPECT_TRUE(s.CursorVisible());
    });
    EXPECT_EQ(session.PressKeypad("\r"), "\n") << "the keypad is back in normal mode";
  }

  std::string printer_path_;
};

TEST_F(MenuE2eTest, MainMenuAppearsWhiteOnBlueWithTheFieldAndNoCursor) {
  auto session = Start();
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(35, 4, 12), "STRIPEWRIGHT");
    EXPECT_EQ(s.Text(26, 9, 23), "1... PRINT TEST PATTERN");
    EXPECT_EQ(s.Text(26, 15, 27), "4... EXIT TO DOS LEVEL MENU");
    EXPECT_EQ(s.Text(49, 18, 1), ".");
    EXPECT_EQ(s.Text(15, 2, 1), "╔");
    EXPECT_EQ(s.Text(16, 2, 50), Repeat("═", 50));
    EXPECT_EQ(s.Text(66, 2, 1), "╗");
    EXPECT_EQ(s.Text(15, 11, 1), "║");
    EXPECT_EQ(s.Text(15, 20, 1), "╚");
    EXPECT_EQ(s.Text(66, 20, 1), "╝");
    // The frame spans 1-based columns 15 to 66 and rows 2 to 20, hence 0-based 14 to 65 and 1 to
    // 19. The sampled columns are both borders, the first cell inside and one near the middle.
    for (int row = 1; row <= 19; ++row) {
      for (const int column : {14, 15, 40, 65}) {
        const TerminalCell cell = s.Cell(column + 1, row + 1);
        EXPECT_EQ(cell.foreground, kWhite) << row << "," << column;
        EXPECT_EQ(cell.background, kBlue) << row << "," << column;
      }
    }
    // Points just outside each side of the frame, plus screen corners: column 13 is one left of
    // the border at 14, column 66 one right of 65, and row 20 one below 19. A blue fill that is
    // one cell too wide fails here.
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 40}, {1, 13}, {10, 66}, {20, 40}, {24, 79}}) {
      EXPECT_EQ(s.Cell(column + 1, row + 1).background, kBlack) << row << "," << column;
    }
    EXPECT_FALSE(s.CursorVisible());
  });
  session->Send("4\r");
  session->WaitExit();
}

TEST_F(MenuE2eTest, InvalidChoiceShowsTheErrorBoxAndAKeyClosesIt) {
  auto session = Start();
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->Send("5\r");
  ASSERT_TRUE(session->WaitForText(32, 10, "INVALID CHOICE")) << session->Dump();
  session->WaitQuiet(50ms);  // the rows below may still be on their way
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(28, 12, 25), "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(s.Cell(32, 10).foreground, kWhite);
    EXPECT_EQ(s.Cell(32, 10).background, kRed);
  });

  session->Send("x");
  ASSERT_TRUE(session->WaitFor([](const VtermScreen& s) { return !s.Contains("INVALID CHOICE"); }))
      << session->Dump();
  session->WaitQuiet(50ms);
  session->Inspect([](const VtermScreen& s) {
    EXPECT_EQ(s.Text(26, 9, 23), "1... PRINT TEST PATTERN");
    // The message row must be blank again across the 50 columns between the borders, 16 to 65, not
    // merely free of the words.
    EXPECT_EQ(s.Text(16, 10, 50), std::string(50, ' '));
    EXPECT_EQ(s.Text(26, 11, 32), "2... PRINT 1 TO 50 RANDOM LABELS");
    EXPECT_EQ(s.Cell(32, 10).background, kBlue);
    // The dot right after the prompt shows the field still empty: the key that closed the box was
    // not also typed into it.
    EXPECT_EQ(s.Text(33, 18, 17), "ENTER AN OPTION .");
  });

  session->Send("4\r");
  const auto status = session->WaitExit();
  ASSERT_TRUE(status.has_value());
  // WEXITSTATUS means something only for a normal exit, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(MenuE2eTest, ChoiceFourExitsWithZeroAndGivesTheTerminalBack) {
  auto session = Start();
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->Send("4\r");
  const auto status = session->WaitExit();
  ASSERT_TRUE(status.has_value()) << session->Dump();
  EXPECT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  ExpectTerminalGivenBack(*session);
  // The struct keyword is required because a function named stat hides the type of the same name.
  struct stat printer {};
  ASSERT_EQ(stat(printer_path_.c_str(), &printer), 0);
  EXPECT_EQ(printer.st_size, 0) << "nothing is sent to the printer";
}

// Kept apart from the crash signals because the expectation is stricter: the process must die by
// the very signal sent.
class MenuStopSignalTest : public MenuE2eTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuStopSignalTest, EndsByTheSignalWithTheTerminalGivenBack) {
  auto session = Start();
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->Signal(GetParam());
  const auto status = session->WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running after the signal";
  // Catching the signal, tidying up and exiting normally would fail here; the parent must see a
  // death by signal.
  EXPECT_TRUE(WIFSIGNALED(*status)) << *status;
  EXPECT_EQ(WTERMSIG(*status), GetParam());
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(Signals, MenuStopSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& p) {
                           // Replaces the default numeric suffix, so a failure reads as Term or
                           // Hup instead of 0 or 1.
                           return std::string(p.param == SIGTERM ? "Term" : "Hup");
                         });

class MenuCrashSignalTest : public MenuE2eTest, public ::testing::WithParamInterface<int> {};

// A crash gives the terminal back first, then the signal goes on to what
// handled it before: its default action, or a sanitizer's report and exit.
TEST_P(MenuCrashSignalTest, GivesTheTerminalBackAndLetsTheSignalGoOn) {
  auto session = Start();
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->Signal(GetParam());
  const auto status = session->WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running after the signal";
  // Accepts either outcome: death by the same signal, or a normal exit with a nonzero code.
  // Exiting with 0 fails, as it would hide the crash.
  EXPECT_TRUE(WIFSIGNALED(*status) ? WTERMSIG(*status) == GetParam() : WEXITSTATUS(*status) != 0) << *status;
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(Signals, MenuCrashSignalTest, ::testing::Values(SIGSEGV, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::string(p.param == SIGSEGV ? "Segv" : "Abrt");
                         });

TEST_F(MenuE2eTest, SmallTerminalShowsTheSizeNoticeAndTheMenuAfterResizing) {
  // Start takes rows first, while the notice puts columns first: 20 rows by 70 columns reads as
  // 70x20.
  auto session = Start(20, 70);
  ASSERT_TRUE(session->WaitFor([](const VtermScreen& s) {
    return s.Contains("STRIPEWRIGHT needs a terminal of 80x24; this one is 70x20;");
  })) << session->Dump();
  // Inspect hands back what the lambda returns, so the check can sit outside it.
  EXPECT_FALSE(session->Inspect([](const VtermScreen& s) { return s.Contains("ENTER AN OPTION"); }));

  session->Resize(25, 80);
  ASSERT_TRUE(session->WaitFor(MenuShown)) << session->Dump();
  session->WaitQuiet(50ms);
  EXPECT_EQ(session->Text(35, 4, 12), "STRIPEWRIGHT");
  EXPECT_FALSE(session->Inspect([](const VtermScreen& s) { return s.Contains("needs a terminal"); }));

  session->Send("4\r");
  const auto status = session->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// Reads all of a pipe.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  // Reached when read returns 0, once every write end is closed, or a negative value on error;
  // either way the text gathered so far is returned.
  return text;
}

TEST(MenuE2eWithoutTerminal, SaysSoOnStandardErrorAndExitsWithOne) {
  int out[2];
  int err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these actions in the order they are added, so all three standard streams
  // are replaced before the program starts and none is a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  // A new session: no controlling terminal to fall back on.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // The argv parameter wants char* elements, hence the cast; the null pointer ends the list.
  char* argv[] = {const_cast<char*>(STRIPEWRIGHT_BINARY), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, STRIPEWRIGHT_BINARY, &actions, &attributes, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent's copies of the write ends must go before reading, or ReadAll would never see the
  // end of the pipe and the test would hang.
  close(out[1]);
  close(err[1]);
  const std::string standard_output = ReadAll(out[0]);
  const std::string standard_error = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // Waiting comes after the reads, so that a child blocked on a full pipe could not stall the
  // test.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(standard_error.find("terminal"), std::string::npos) << standard_error;
  // Also rules out stray escape sequences sent before the terminal was found missing.
  EXPECT_EQ(standard_output, "");
}

}  // namespace
}  // namespace sw
