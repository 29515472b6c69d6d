// Printer profiles from end to end: the real binary reading printers.conf
// from a temporary XDG_CONFIG_HOME (and a machine file of the test's own),
// on the command line and in the full-screen program.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "label_streams.h"
#include "menu_driver.h"
#include "pty_session.h"
#include "stream_description.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::ExitStatus;
using test::PtySession;

// Two separate hex escapes, because a hex escape takes every hex digit that follows and "\x1b2"
// would be read as one out-of-range character. TypedJobBytes does not include these bytes, so each
// comparison below appends them.
const std::string kSpacingReset = "\x1b\x32";

// Reads in binary so that printer bytes come back unchanged. A file that was never created reads
// as an empty string, so a missing print shows up as a failed comparison.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One completed command-line run; status is the decoded exit code, or -1 when Wait gave none.
struct Finished {
  int status;
  std::string output;
  std::string errors;
};

class ProfilesE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-profiles-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so dir_ can be set from pattern only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "config" / "stripewright");
    // Both configuration files are redirected into dir_. The nullopt entries keep a printer or pin
    // count set in the calling shell from overriding the profiles under test.
    environment_ = {{"XDG_CONFIG_HOME", (dir_ / "config").string()},
                    {"STRIPEWRIGHT_MACHINE_CONFIG", (dir_ / "machine.conf").string()},
                    {"STRIPEWRIGHT_PRINTER", std::nullopt},
                    {"STRIPEWRIGHT_PINS", std::nullopt}};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // program starts. A second call replaces the file.
  void WriteUserFile(const std::string& text) {
    std::ofstream(dir_ / "config" / "stripewright" / "printers.conf") << text;
  }
  // In a test that never calls this, the machine file's path names a file that does not exist.
  void WriteMachineFile(const std::string& text) { std::ofstream(dir_ / "machine.conf") << text; }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  Finished Run(const std::vector<std::string>& arguments, std::optional<std::string> input = std::nullopt) {
    std::vector<std::string> argv{STRIPEWRIGHT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.input = std::move(input);
    options.environment = environment_;
    ChildProcess child(argv, options);
    const std::optional<int> status = child.Wait();
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that yields
    // a value.
    EXPECT_TRUE(status.has_value());
    return {status ? ExitStatus(*status) : -1, child.Output(), child.Errors()};
  }

  fs::path dir_;
  // Read at each start of the program, so a change made in a test affects only later runs.
  test::EnvironmentChanges environment_;
};

TEST_F(ProfilesE2eTest, TheCommandLinePrintsWithTheProfileItNamesOrTheDefault) {
  WriteUserFile("default = stockroom\n[stockroom]\ntarget = " + Path("stockroom.prn") +
                "\nkind = 24-pin\n[dock]\ntarget = " + Path("dock.prn") + "\n");
  // dock stands in both files with different targets; the user's must win, which the absence of
  // not-this.prn confirms below.
  WriteMachineFile("[spare]\ntarget = " + Path("spare.prn") + "\n[dock]\ntarget = " + Path("not-this.prn") + "\n");

  EXPECT_EQ(Run({"print", "--name", "BIN"}, "A1\n").status, 0);
  EXPECT_EQ(Run({"print", "--name", "BIN", "-P", "dock"}, "A1\n").status, 0);
  EXPECT_EQ(Run({"print", "--name", "BIN", "--profile", "spare"}, "A1\n").status, 0);
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("BIN", {"A1"}, PrinterKind::kTwentyFourPin) + kSpacingReset,
                               Read(dir_ / "stockroom.prn")));
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("BIN", {"A1"}) + kSpacingReset, Read(dir_ / "dock.prn")));
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("BIN", {"A1"}) + kSpacingReset, Read(dir_ / "spare.prn")));
  EXPECT_FALSE(fs::exists(dir_ / "not-this.prn"));

  // The variables and the options lie over the profile.
  environment_["STRIPEWRIGHT_PRINTER"] = Path("variable.prn");
  environment_["STRIPEWRIGHT_PINS"] = "9";
  // The default profile is still stockroom with 24 pins, yet the job must go to variable.prn as a
  // 9-pin stream.
  EXPECT_EQ(Run({"print", "--name", "BIN"}, "A1\n").status, 0);
  // Here 24 pins and option.prn must in turn beat the variables' 9 and variable.prn.
  EXPECT_EQ(Run({"print", "--name", "BIN", "--pins", "24", "-p", Path("option.prn")}, "A1\n").status, 0);
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("BIN", {"A1"}) + kSpacingReset, Read(dir_ / "variable.prn")));
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("BIN", {"A1"}, PrinterKind::kTwentyFourPin) + kSpacingReset,
                               Read(dir_ / "option.prn")));

  const Finished listed = Run({"profiles"});
  EXPECT_EQ(listed.status, 0);
  // The variables are still set, but the listing shows the profile's own target and kind. The star
  // marks the default, and the label size appears although the file gives none.
  EXPECT_NE(listed.output.find("* stockroom  " + Path("stockroom.prn") + "  24-pin  3.5in x 1in"),
            std::string::npos)
      << listed.output;
  EXPECT_NE(listed.output.find("  spare  "), std::string::npos) << listed.output;
}

TEST_F(ProfilesE2eTest, ABadFileIsRefusedBeforeAnythingIsPrintedOrTheTerminalIsTaken) {
  // The blank line counts: section 1, target 2, blank 3, across 4, hence the ":4:" in the expected
  // message.
  WriteUserFile("[stockroom]\ntarget = " + Path("labels.prn") + "\n\nacross = 7\n");
  const std::string fault = "stripewright: " + (dir_ / "config" / "stripewright" / "printers.conf").string() +
                            ":4: across takes 1 to 4, not '7'\n";
  const Finished run = Run({"test-pattern", "-P", "stockroom"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, fault);

  PtySession::Options options;
  for (const auto& [name, value] : environment_) options.environment[name] = value;
  const std::string errors = Path("stderr");
  // The shell receives the binary as $0 and the error file as $1. Its exec makes the exit status
  // the program's own, and the redirection leaves the terminal with only what the program itself
  // writes there.
  PtySession session({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", STRIPEWRIGHT_BINARY, errors}, options);
  const auto status = session.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
  EXPECT_EQ(Read(errors), fault);
  // Not even a control sequence may reach the terminal before the file is refused.
  EXPECT_EQ(session.BytesReceived(), 0u) << session.Dump();
  EXPECT_FALSE(fs::exists(dir_ / "labels.prn"));
}

TEST_F(ProfilesE2eTest, TheMenuPrintsWithTheProfileOfTheVariableOrOfTheOption) {
  WriteUserFile("[stockroom]\ntarget = " + Path("stockroom.prn") + "\nkind = 24-pin\n[dock]\ntarget = " +
                Path("dock.prn") + "\n");
  // A fatal assertion in here leaves only the lambda, and the test goes on to its comparisons. The
  // environment is read at each call, so the variable set below is seen.
  const auto print_one_label = [&](const std::vector<std::string>& arguments) {
    PtySession::Options options;
    for (const auto& [name, value] : environment_) options.environment[name] = value;
    std::vector<std::string> argv{STRIPEWRIGHT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    PtySession menu(argv, options);
    ASSERT_TRUE(menu.WaitFor(test::MenuShown)) << menu.Dump();
    test::StartLabelJob(menu, '2', "BIN");
    ASSERT_TRUE(menu.WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << menu.Dump();
    menu.Send("A1\rQUIT\r");
    test::EndProgram(menu);
  };
  // The file names no default, so only this variable can select stockroom in the first run; in the
  // second, -P dock must override it.
  environment_["STRIPEWRIGHT_PROFILE"] = "stockroom";
  print_one_label({});
  print_one_label({"-P", "dock"});
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("BIN", {"A1"}, PrinterKind::kTwentyFourPin) + kSpacingReset,
                               Read(dir_ / "stockroom.prn")));
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("BIN", {"A1"}) + kSpacingReset, Read(dir_ / "dock.prn")));
}

}  // namespace
}  // namespace sw
