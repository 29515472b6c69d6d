// The command line from end to end: the real binary run without a terminal,
// printing a list from a file or a pipe, a series and test patterns, each
// compared byte for byte with what the menu prints for the same inputs.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "known_names.h"
#include "label_streams.h"
#include "menu_driver.h"
#include "pty_session.h"
#include "stream_description.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::ExitStatus;
using test::PtySession;

// A two-byte escape sequence that ends each label job in these tests but comes before the passes
// of a test pattern, so the expected streams below add it on different sides. Its length is also
// the 2 in the size that the test pattern test waits for.
const std::string kSpacingReset = "\x1b\x32";

// A file that cannot be opened reads as an empty string rather than failing, so a capture that was
// never made shows up as a stream mismatch, and a loop may poll a capture before it exists.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// program started afterwards opens it.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The result of a run that has ended. The status is -1 when the wait gave none, which no test
// expects, so the caller's own comparison fails as well.
struct Finished {
  int status;
  std::string output;
  std::string errors;
};

// GoogleTest builds a new fixture for each test, so each has its own folder and no capture from
// one test can satisfy or spoil another.
class CommandE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-command-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and `pattern` holds the real folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Runs after a failed assertion too, so captures do not outlive the test; a failure has to be
  // explained by the messages it prints.
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with `arguments` to its end.
  Finished Run(const std::vector<std::string>& arguments, std::optional<std::string> input = std::nullopt,
               std::optional<std::string> printer = std::nullopt) {
    std::vector<std::string> argv{STRIPEWRIGHT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess::Options options;
    options.input = std::move(input);
    // Both variables get an entry on every run, with a value only when the test passes `printer`.
    // Otherwise the target comes from the -p or --printer among the arguments.
    options.environment["STRIPEWRIGHT_PRINTER"] = std::move(printer);
    options.environment["STRIPEWRIGHT_PINS"] = std::nullopt;
    ChildProcess child(argv, options);
    const std::optional<int> status = child.Wait();
    // EXPECT, not ASSERT: an ASSERT returns without a value, which does not compile in a function
    // that returns one. The run goes on to report -1.
    EXPECT_TRUE(status.has_value());
    return {status ? ExitStatus(*status) : -1, child.Output(), child.Errors()};
  }

  // The full-screen program, printing into `capture`.
  std::unique_ptr<PtySession> StartMenu(const fs::path& capture) {
    PtySession::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = capture.string();
    // Waits for the menu before handing the session over, so callers can send keys straight away.
    // A menu that never shows is recorded as a failure with a dump of the session, but the session
    // is still returned.
    auto session = std::make_unique<PtySession>(std::vector<std::string>{STRIPEWRIGHT_BINARY}, options);
    EXPECT_TRUE(session->WaitFor(test::MenuShown)) << session->Dump();
    return session;
  }

  fs::path dir_;
};

TEST_F(CommandE2eTest, AListFromAFileFromAPipeAndFromTheMenuPrintsTheSameStream) {
  // The list mixes a lower-case letter, a CR LF, a bare LF, an empty line and a last line without
  // an end. It must still give the three labels A1, PART-0042 and BIN 7/C: the empty line is not a
  // label and does not count in the summary.
  Write(dir_ / "list.txt", "a1\r\nPART-0042\n\nBIN 7/C");
  const Finished from_file =
      Run({"print", "--name", "STOCKROOM", "-p", (dir_ / "file.prn").string(), (dir_ / "list.txt").string()});
  EXPECT_EQ(from_file.status, 0) << from_file.errors;
  EXPECT_EQ(from_file.errors, "printed 3 of 3 labels\n");
  // The same job with the other spellings, --name= and --printer, and with the list on standard
  // input because no file is named.
  const Finished from_pipe = Run({"print", "--name=STOCKROOM", "--printer", (dir_ / "pipe.prn").string()},
                                 "A1\nPART-0042\nBIN 7/C\n");
  EXPECT_EQ(from_pipe.status, 0) << from_pipe.errors;

  auto menu = StartMenu(dir_ / "menu.prn");
  test::StartLabelJob(*menu, '2', "STOCKROOM");
  ASSERT_TRUE(menu->WaitForText(22, 13, "ENTER BAR CODE TO PRINT:")) << menu->Dump();
  // Each carriage return enters one text; QUIT is typed at the same prompt to leave the job and
  // must not appear as a label in the expected stream.
  menu->Send("A1\rPART-0042\rBIN 7/C\rQUIT\r");
  // The program has to end before its capture is read, or the last bytes, the spacing reset among
  // them, could still be missing.
  test::EndProgram(*menu);

  // All three captures are held against one independently built stream, so a mistake that the menu
  // and the command line share is caught too.
  const std::string expected =
      test::TypedJobBytes("STOCKROOM", {"A1", "PART-0042", "BIN 7/C"}) + kSpacingReset;
  EXPECT_TRUE(test::SameStream(expected, Read(dir_ / "menu.prn")));
  EXPECT_TRUE(test::SameStream(expected, Read(dir_ / "file.prn")));
  EXPECT_TRUE(test::SameStream(expected, Read(dir_ / "pipe.prn")));
}

TEST_F(CommandE2eTest, ASeriesAndTestPatternsMatchWhatTheMenuPrints) {
  // The leading zeros of 007 only give the number: the series prints 7, 8, 9 and 10, as the
  // expected stream below spells out.
  EXPECT_EQ(Run({"series", "--name", "BIN", "-p", (dir_ / "series.prn").string(), "007", "10"}).status, 0);
  EXPECT_EQ(Run({"test-pattern", "--passes", "2", "-p", (dir_ / "pattern.prn").string()}).status, 0);

  auto menu = StartMenu(dir_ / "menu-series.prn");
  test::StartLabelJob(*menu, '3', "BIN");
  ASSERT_TRUE(menu->WaitForText(17, 12, "ENTER STARTING BARCODE NUMBER")) << menu->Dump();
  menu->Send("007\r");
  ASSERT_TRUE(menu->WaitForText(18, 14, "ENTER ENDING BARCODE NUMBER")) << menu->Dump();
  menu->Send("10\r");
  test::EndProgram(*menu);

  auto pattern = StartMenu(dir_ / "menu-pattern.prn");
  test::PassLabelStockPrompt(*pattern, '1');
  ASSERT_TRUE(pattern->WaitForText(20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N")) << pattern->Dump();
  pattern->Send("y");
  // The question is already on the screen from the first pass, so waiting for its text alone could
  // match the old one and send the n too early. The capture's growth to the reset plus two passes
  // shows that the second pass is out. The loop gives up after 500 tries of 10 ms, about 5
  // seconds, and leaves the failure to the checks below.
  for (int tries = 0;
       tries < 500 && Read(dir_ / "menu-pattern.prn").size() < 2 + 2 * test::TestPatternPassBytes().size();
       ++tries) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(pattern->WaitForText(20, 12, "DO YOU WANT ANOTHER TEST PATTERN ? Y/N")) << pattern->Dump();
  pattern->Send("n");
  test::EndProgram(*pattern);

  EXPECT_TRUE(test::SameStream(test::SeriesJobBytes("BIN", {"7", "8", "9", "10"}) + kSpacingReset,
                               Read(dir_ / "series.prn")));
  // The command's capture was just checked against the built stream, so a failure here alone
  // points at the menu.
  EXPECT_TRUE(test::SameStream(Read(dir_ / "menu-series.prn"), Read(dir_ / "series.prn")));
  EXPECT_TRUE(test::SameStream(kSpacingReset + test::TestPatternPassBytes() + test::TestPatternPassBytes(),
                               Read(dir_ / "pattern.prn")));
  EXPECT_TRUE(test::SameStream(Read(dir_ / "menu-pattern.prn"), Read(dir_ / "pattern.prn")));
}

TEST_F(CommandE2eTest, StandardOutputHandsTheStreamOnToAnotherProgram) {
  // With - as the target the label stream takes standard output, so the summary must go to
  // standard error; one stray character in the output would break the comparison.
  const Finished run = Run({"print", "--name", "DOCK", "-p", "-"}, "A1\nB2\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "printed 2 of 2 labels\n");
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("DOCK", {"A1", "B2"}) + kSpacingReset, run.output));
}

TEST_F(CommandE2eTest, CopiesAndSkipResumeARun) {
  // Copies are laid out label by label before skipping: A A B B C C is 6 labels, skipping 3 drops
  // A A B, and B C C is left. The summary therefore counts 3 of 3 after skipping 3 of 6.
  const Finished run =
      Run({"print", "--copies", "2", "--skip", "3", "-p", (dir_ / "labels.prn").string()}, "A\nB\nC\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "printed 3 of 3 labels after skipping 3 of 6\n");
  EXPECT_TRUE(
      test::SameStream(test::TypedJobBytes("", {"B", "C", "C"}) + kSpacingReset, Read(dir_ / "labels.prn")));
}

TEST_F(CommandE2eTest, BadInputIsRefusedWithStatusTwoAndNothingPrinted) {
  Write(dir_ / "list.txt", "A1\nOK\nTAB\tHERE\n");
  fs::create_directory(dir_ / "folder");
  // One refused command: its arguments without the target, the text for standard input if it has
  // one, and a part of the error that must appear.
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> input;
    std::string message;
  };
  const std::string list = (dir_ / "list.txt").string();
  // Places are line:column, both counted from 1. In the list file the tab follows TAB on the third
  // line, so 3:4; 29 letters are refused at column 29, the first beyond 28; with a limit of 1
  // label the second line is refused at its start, 2:1. 1E30 has 31 digits, too many for a label,
  // and the name of 25 letters is one over its limit.
  const Case cases[] = {
      {{"print", list}, std::nullopt, list + ":3:4: U+0009 cannot be printed in a Code 39 barcode"},
      {{"print"}, "A1\nN#7\n", "standard input:2:2: '#' cannot be printed in a Code 39 barcode"},
      {{"print"},
       std::string(29, 'A'),
       "standard input:1:29: the text is longer than the 28 characters a label holds"},
      {{"print"}, "A\xE9\n", "standard input:1:2: byte 0xE9 is not valid UTF-8"},
      {{"print", (dir_ / "folder").string()}, std::nullopt, (dir_ / "folder").string() + ": is a directory"},
      {{"print", (dir_ / "missing.txt").string()},
       std::nullopt,
       (dir_ / "missing.txt").string() + ": no such file or directory"},
      {{"print", "--max-labels", "1"}, "A\nB\n", "standard input:2:1: more than 1 labels in one list"},
      {{"series", "1E30", "1E31"},
       std::nullopt,
       "NUMBER TOO LARGE: 1E30 is written with more than the 28 characters a label holds"},
      {{"print", "--name", std::string(25, 'N')}, "A\n", "--name: a label name holds at most 24 characters"},
      {{"frobnicate"}, std::nullopt, "unknown command 'frobnicate'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = c.arguments;
    // Every case gets the same real target, so a missing capture means that the refusal came
    // before the file was opened. One case that made the file would also fail the cases after it.
    arguments.push_back("--printer=" + (dir_ / "labels.prn").string());
    const Finished run = Run(arguments, c.input);
    EXPECT_EQ(run.status, 2);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with the program's name. The message itself is searched for anywhere, which
    // allows further text around it.
    EXPECT_EQ(run.errors.rfind("stripewright: ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir_ / "labels.prn"));
  }
}

TEST_F(CommandE2eTest, CtrlCInTheMiddleOfARunLeavesWholeLabelsOnly) {
  // Started directly rather than through Run, which returns only when the program has ended. The
  // series is far longer than the three labels waited for, since the signal has to arrive while it
  // is still printing.
  std::vector<std::string> argv{
      STRIPEWRIGHT_BINARY, "series", "-p", (dir_ / "labels.prn").string(), "1", "500"};
  ChildProcess child(argv, {});
  const std::size_t three_labels = test::SeriesJobBytes("", {"1", "2", "3"}).size();
  // The error_code overload keeps a capture that does not exist yet from throwing; it counts as 0
  // bytes, and the loop goes on waiting.
  const auto printed_so_far = [&] {
    std::error_code error;
    const auto size = fs::file_size(dir_ / "labels.prn", error);
    return error ? 0 : size;
  };
  // Waits at most 2000 times 5 ms, about 10 seconds. On running out the signal is sent anyway, and
  // the checks on the summary report the failure.
  for (int tries = 0; tries < 2000 && printed_so_far() < three_labels; ++tries)
    std::this_thread::sleep_for(5ms);
  child.Signal(SIGINT);
  const std::optional<int> status = child.Wait();
  ASSERT_TRUE(status.has_value());
  // 128 plus SIGINT, which is 2.
  EXPECT_EQ(ExitStatus(*status), 130);
  // "printed N of 500 labels; resume with --skip N"
  const std::string summary = child.Errors();
  ASSERT_EQ(summary.rfind("printed ", 0), 0u) << summary;
  // Skips the 8 characters of "printed " and reads digits up to the next space. The ASSERT above
  // has to come first, as substr and stoi throw on a text that is too short or has no number.
  const int printed = std::stoi(summary.substr(8));
  EXPECT_GE(printed, 3);
  // How far the run gets depends on timing, so the count is taken from the summary and the whole
  // line rebuilt from it. Both numbers must agree, because the skip is what resumes the run at the
  // next label.
  EXPECT_EQ(summary, "printed " + std::to_string(printed) + " of 500 labels; resume with --skip " +
                         std::to_string(printed) + "\n");
  std::vector<std::string> numbers;
  // Rebuilds the stream for exactly the labels the summary claims: with 5 printed, the numbers 1
  // to 5 and then the reset. A label cut short, one too many or a missing reset all make it
  // differ.
  for (int n = 1; n <= printed; ++n) numbers.push_back(std::to_string(n));
  EXPECT_TRUE(test::SameStream(test::SeriesJobBytes("", numbers) + kSpacingReset, Read(dir_ / "labels.prn")));
}

TEST_F(CommandE2eTest, HelpAndVersionWorkWithoutATerminal) {
  const Finished help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: stripewright", 0), 0u) << help.output;
  // The option wins even after a command that would otherwise need a list.
  const Finished version = Run({"print", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "stripewright " STRIPEWRIGHT_VERSION "\n");
  EXPECT_EQ(version.errors, "");
}

TEST_F(CommandE2eTest, ACsvFilePrintsWhatAPlainListOfItsTextsPrints) {
  // An export as a spreadsheet writes it: a byte order mark, CR LF, a header,
  // quoted fields with delimiters, doubled quotes and a line end inside.
  Write(dir_ / "stock.csv",
        "\xEF\xBB\xBF"
        "desc;qty;sku\r\n"
        "\"bolt; 5 \"\"mm\"\"\";2;a-1\r\n"
        "\r\n"
        "\"two\r\nlines\";1;\"BIN 7/C\"\r\n");
  // The row with quantity 2 gives A-1 twice and the last row gives BIN 7/C once, hence 3 labels.
  // The empty line gives none, and the delimiter and line end inside quotes must not shift the
  // columns or split a row.
  const Finished csv = Run({"print", "--csv", (dir_ / "stock.csv").string(), "--delimiter", ";", "--column", "sku",
                            "--copies-column", "qty", "--name", "STOCKROOM", "-p", (dir_ / "csv.prn").string()});
  EXPECT_EQ(csv.status, 0) << csv.errors;
  EXPECT_EQ(csv.errors, "printed 3 of 3 labels\n");
  // Here the CSV comes from standard input with tabs and no column named: the first field is the
  // label, and the first row is already data, not a header.
  const Finished piped = Run({"print", "--csv", "-", "--tab", "--name", "STOCKROOM", "-p", (dir_ / "tab.prn").string()},
                             "A-1\tx\nA-1\ty\nBIN 7/C\n");
  EXPECT_EQ(piped.status, 0) << piped.errors;
  const Finished list =
      Run({"print", "--name", "STOCKROOM", "-p", (dir_ / "list.prn").string()}, "A-1\nA-1\nBIN 7/C\n");
  EXPECT_EQ(list.status, 0) << list.errors;

  const std::string expected = test::TypedJobBytes("STOCKROOM", {"A-1", "A-1", "BIN 7/C"}) + kSpacingReset;
  EXPECT_TRUE(test::SameStream(expected, Read(dir_ / "list.prn")));
  EXPECT_TRUE(test::SameStream(expected, Read(dir_ / "csv.prn")));
  EXPECT_TRUE(test::SameStream(expected, Read(dir_ / "tab.prn")));
}

TEST_F(CommandE2eTest, ABadCsvRowIsRefusedWithItsPlaceAndNothingPrinted) {
  Write(dir_ / "stock.csv", "sku,qty\nA-1,2\n\"B 2\",\n\"C#3\",1\n");
  const std::string file = (dir_ / "stock.csv").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--column", "sku"}, file + ":4:1: '#' cannot be printed in a Code 39 barcode (character 2 of the field)"},
      {{"--column", "sku", "--copies-column", "qty"},
       file + ":3:7: the copies field '' is not a whole number from 1 to 10000"},
      {{"--column", "3"}, file + ":1:8: the row has 2 fields; column 3 is missing"},
      {{"--column", "part"}, file + ":1:1: the header row names no column 'part'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments{"print", "--csv", file, "-p", (dir_ / "labels.prn").string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Finished run = Run(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "stripewright: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "labels.prn"));
  }
}

TEST_F(CommandE2eTest, AFormattedSeriesKeepsItsPrefixAndZerosAndCountsDown) {
  // The format pads to four digits, so 998 becomes 0998 while 1000 fills the width by itself.
  const Finished up = Run({"series", "--name", "BIN", "--format", "MCN %04d", "-p", (dir_ / "up.prn").string(),
                           "0998", "1001"});
  EXPECT_EQ(up.status, 0) << up.errors;
  EXPECT_TRUE(test::SameStream(
      test::SeriesJobBytes("BIN", {"MCN 0998", "MCN 0999", "MCN 1000", "MCN 1001"}) + kSpacingReset,
      Read(dir_ / "up.prn")));
  // Counting down by 5 from 12 gives 12, 7 and 2; the next would be -3, past the end, so the
  // series stops without ever reaching 0. The step's value starts with a dash and must not be
  // taken for an option.
  const Finished down =
      Run({"series", "--format=BIN-%03d", "--step", "-5", "-p", (dir_ / "down.prn").string(), "12", "0"});
  EXPECT_EQ(down.status, 0) << down.errors;
  EXPECT_TRUE(test::SameStream(test::SeriesJobBytes("", {"BIN-012", "BIN-007", "BIN-002"}) + kSpacingReset,
                               Read(dir_ / "down.prn")));

  // Both ends count, so 1 to 11 is 11 labels, one more than allowed, and the series is refused
  // whole rather than cut off at 10.
  const Finished refused = Run({"series", "--format", "MCN %04d", "--max-labels", "10", "-p",
                                (dir_ / "none.prn").string(), "1", "11"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.errors, "stripewright: the series from 1 to 11 holds 11 labels, more than 10\n");
  EXPECT_FALSE(fs::exists(dir_ / "none.prn"));
}

TEST_F(CommandE2eTest, AVisibleCheckCharacterIsPrintedAsPartOfTheText) {
  // CODE39 has the check character W: its label is the plain label of CODE39W.
  const Finished checked =
      Run({"print", "--check-digit", "visible", "-p", (dir_ / "checked.prn").string()}, "CODE39\n");
  EXPECT_EQ(checked.status, 0) << checked.errors;
  // The Code 39 values of C, O, D, E, 3 and 9 are 12, 24, 13, 14, 3 and 9, which add up to 75;
  // modulo 43 that leaves 32, the value of W.
  EXPECT_TRUE(test::SameStream(test::TypedJobBytes("", {"CODE39W"}) + kSpacingReset, Read(dir_ / "checked.prn")));
}

// A target with a mistyped scheme is refused at once, from the option or
// the variable, and no file named after it is made.
TEST_F(CommandE2eTest, AMistypedSchemeIsRefusedAndNothingIsPrintedToAFile) {
  const std::string known = test::KnownSchemes();
  const Finished option = Run({"test-pattern", "-p", "cusp:labels"});
  EXPECT_EQ(option.status, 2);
  // A mistake in an option ends with the hint about --help; the same mistake in the variable,
  // below, names the variable and has no hint.
  EXPECT_EQ(option.errors, "stripewright: -p: cusp:labels: unknown scheme cusp " + known +
                               "\nTry 'stripewright --help' for more information.\n");
  const Finished variable = Run({"test-pattern"}, std::nullopt, "cup:labels");
  EXPECT_EQ(variable.status, 2);
  EXPECT_EQ(variable.errors,
            "stripewright: STRIPEWRIGHT_PRINTER names no printer: cup:labels: unknown scheme cup " + known + "\n");
  // The dash means standard output only as an option's value; from the variable it is refused.
  const Finished dash = Run({"test-pattern"}, std::nullopt, "-");
  EXPECT_EQ(dash.status, 2);
  // These names are relative, so they are looked up in the test's working directory, not in its
  // temporary folder.
  EXPECT_FALSE(fs::exists("cusp:labels"));
  EXPECT_FALSE(fs::exists("cup:labels"));
  EXPECT_FALSE(fs::exists("-"));

  // With a folder before the colon it is a file.
  const fs::path file = dir_ / "cusp:labels";
  EXPECT_EQ(Run({"test-pattern", "-p", file.string()}).status, 0);
  EXPECT_TRUE(test::SameStream(kSpacingReset + test::TestPatternPassBytes(), Read(file)));
}

// A stop signal while the list's FIFO has no writer ends the run at once,
// with nothing printed and nothing said.
TEST_F(CommandE2eTest, AStopSignalWhileTheListIsAwaitedEndsTheRunAtOnce) {
  // Opening a FIFO to read blocks until someone opens it to write, and the test never does, so the
  // program stays waiting for its list.
  const fs::path fifo = dir_ / "list.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    const fs::path capture = dir_ / "stopped.prn";
    ChildProcess::Options options;
    options.environment["STRIPEWRIGHT_PRINTER"] = std::nullopt;
    ChildProcess child({STRIPEWRIGHT_BINARY, "print", "-p", capture.string(), fifo.string()}, options);
    // Nothing can be seen from outside when the program starts to wait, so a fixed pause gives it
    // time to get there.
    std::this_thread::sleep_for(300ms);
    child.Signal(signal_number);
    // The limit turns a program that goes back to waiting after the signal into a failure instead
    // of a test that hangs.
    const std::optional<int> status = child.Wait(5s);
    ASSERT_TRUE(status.has_value()) << "still waiting for the list";
    // 130 for SIGINT and 143 for SIGTERM.
    EXPECT_EQ(ExitStatus(*status), 128 + signal_number);
    EXPECT_EQ(child.Errors(), "");
    // Both rounds use the same capture name, so a file left by the first would fail the second
    // too.
    EXPECT_FALSE(fs::exists(capture));
  }
}

}  // namespace
}  // namespace sw
