/*
 * Checks how ParseCommandLine turns an argument list and a STRIPEWRIGHT_PINS value into one
 * CommandLine: accepted lines, refusals, and the help and version texts. Tables hold the input
 * beside the expected result. For accepted lines that result is a whole CommandLine which Of
 * builds from a default one, so a field that changes unasked fails the comparison too. Refusals
 * are compared by their full text, and Joined labels a failing row with its arguments. The calls
 * here pass no profiles, so the built-in defaults show through, such as the nine-pin kind.
 */
#include "app/command_line.h"

#include "known_names.h"
#include "value_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace sw {
namespace {

using Args = std::vector<std::string>;

// Labels a failing row. The brackets keep empty arguments and spaces visible: print, --name and an
// empty name read [print][--name][].
std::string Joined(const Args& args) {
  std::string joined;
  for (const std::string& arg : args) joined += "[" + arg + "]";
  return joined;
}

// Builds an expected result: a default CommandLine with the command put in, then whatever fields
// set writes. An empty std::function tests false and is skipped, since calling it would throw.
CommandLine Of(Command command, const std::function<void(CommandLine&)>& set = {}) {
  CommandLine line;
  line.command = command;
  if (set) set(line);
  // The parser fills target and target_source from --printer as well, so a row that sets just
  // printer needs them worked out here. This has to come after set, which is what gives printer
  // its value.
  if (line.printer) {
    line.target = ReadPrinterTarget(line.printer->c_str(), nullptr);
    line.target_source = TargetSource::kOption;
  }
  return line;
}

TEST(CommandLine, NoArgumentsIsTheFullScreenProgram) {
  // Compared with a default-built CommandLine, so the defaults of that struct are themselves the
  // full-screen program with nothing chosen.
  EXPECT_EQ(ParseCommandLine({}, nullptr), CommandLine{});
  // A bad STRIPEWRIGHT_PINS is refused before the terminal is taken over.
  const CommandLine refused = ParseCommandLine({}, "12");
  // Refused without a command, the text is this one line; the same setting refused under
  // test-pattern, in the misuse table below, carries the --help hint after it.
  EXPECT_EQ(refused.text, "stripewright: STRIPEWRIGHT_PINS is '12'; it takes 9 or 24\n");
  EXPECT_EQ(refused.exit_status, kExitUsage);
}

TEST(CommandLine, ReadsEveryCommandAndOption) {
  struct Case {
    Args args;
    const char* pins_setting;
    CommandLine expected;
  };
  // print with no file and print - both leave list unset, so the two rows expect the same result.
  // A pins setting of 9, an empty one and none at all likewise give the default nine-pin kind. In
  // the last row --pins 24 settles the kind, and a STRIPEWRIGHT_PINS of 12 that would be refused
  // on its own is let pass.
  const Case cases[] = {
      {{"print"}, nullptr, Of(Command::kPrint)},
      {{"print", "-"}, nullptr, Of(Command::kPrint)},
      {{"print", "list.txt"}, nullptr, Of(Command::kPrint, [](CommandLine& l) { l.list = "list.txt"; })},
      {{"print", "--name", "STOCKROOM 4", "--copies", "3", "list.txt"},
       nullptr,
       Of(Command::kPrint,
          [](CommandLine& l) {
            l.name = "STOCKROOM 4";
            l.copies = 3;
            l.list = "list.txt";
          })},
      {{"print", "list.txt", "--copies=3", "--name=Acme Co."},
       nullptr,
       Of(Command::kPrint,
          [](CommandLine& l) {
            l.name = "Acme Co.";
            l.copies = 3;
            l.list = "list.txt";
          })},
      {{"--printer", "-", "--wait", "5", "print", "list.txt"},
       nullptr,
       Of(Command::kPrint,
          [](CommandLine& l) {
            // Options are taken before the command too: the first argument that is neither an
            // option nor an option's value is the command.
            l.printer = "-";
            l.wait_seconds = 5;
            l.list = "list.txt";
          })},
      {{"print", "-p", "/dev/usb/lp0"},
       nullptr,
       Of(Command::kPrint, [](CommandLine& l) { l.printer = "/dev/usb/lp0"; })},
      {{"print", "-p/tmp/labels.prn"},
       nullptr,
       Of(Command::kPrint, [](CommandLine& l) { l.printer = "/tmp/labels.prn"; })},
      {{"print", "--printer=socket://printer.local:9101"},
       nullptr,
       Of(Command::kPrint, [](CommandLine& l) { l.printer = "socket://printer.local:9101"; })},
      {{"print", "--", "--odd.txt"},
       nullptr,
       Of(Command::kPrint, [](CommandLine& l) { l.list = "--odd.txt"; })},
      {{"print", "--name", "", "--name", "LAST", "--copies", "2", "--copies", "0010"},
       nullptr,
       Of(Command::kPrint,
          [](CommandLine& l) {
            // A repeated option replaces the earlier value, here an empty name by LAST. 0010 is
            // read as decimal 10: leading zeros do not make it octal, which would give 8.
            l.name = "LAST";
            l.copies = 10;
          })},
      {{"print", "--name", "--copies"},
       nullptr,
       Of(Command::kPrint, [](CommandLine& l) { l.name = "--copies"; })},
      {{"print", "--copies", "10000", "--skip", "36"},
       nullptr,
       Of(Command::kPrint,
          [](CommandLine& l) {
            l.copies = 10000;
            l.skip = 36;
          })},
      {{"series", "1", "120"},
       nullptr,
       Of(Command::kSeries,
          [](CommandLine& l) {
            l.from = "1";
            l.to = "120";
          })},
      {{"series", "--name", "BIN", "007", "1E3"},
       nullptr,
       Of(Command::kSeries,
          [](CommandLine& l) {
            // The ends of a series are kept as the text typed, so 007 does not lose its zeros here
            // and 1E3 is not turned into 1000.
            l.name = "BIN";
            l.from = "007";
            l.to = "1E3";
          })},
      {{"series", "-5", "-.5", "--skip", "999999999999"},
       nullptr,
       Of(Command::kSeries,
          [](CommandLine& l) {
            // A dash followed by a digit, or by a point and a digit, starts a number and not an
            // option, so -5 and -.5 need no -- before them.
            l.from = "-5";
            l.to = "-.5";
            l.skip = 999'999'999'999;
          })},
      {{"series", "--", "-x", "12A"},
       nullptr,
       Of(Command::kSeries,
          [](CommandLine& l) {
            l.from = "-x";
            l.to = "12A";
          })},
      {{"test-pattern"}, nullptr, Of(Command::kTestPattern)},
      {{"test-pattern", "--passes", "100", "--wait", "0"},
       nullptr,
       Of(Command::kTestPattern,
          [](CommandLine& l) {
            l.passes = 100;
            l.wait_seconds = 0;
          })},
      {{"test-pattern", "--wait=86400"},
       nullptr,
       Of(Command::kTestPattern, [](CommandLine& l) { l.wait_seconds = 86400; })},
      {{"test-pattern", "--pins", "24"},
       nullptr,
       Of(Command::kTestPattern, [](CommandLine& l) { l.label.kind = PrinterKind::kTwentyFourPin; })},
      {{"test-pattern"},
       "24",
       Of(Command::kTestPattern, [](CommandLine& l) { l.label.kind = PrinterKind::kTwentyFourPin; })},
      {{"test-pattern"}, "9", Of(Command::kTestPattern)},
      {{"test-pattern"}, "", Of(Command::kTestPattern)},
      {{"test-pattern", "--pins=9"}, "24", Of(Command::kTestPattern)},
      {{"test-pattern", "--pins", "24"},
       "12",
       Of(Command::kTestPattern, [](CommandLine& l) { l.label.kind = PrinterKind::kTwentyFourPin; })},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseCommandLine(c.args, c.pins_setting), c.expected) << Joined(c.args);
}

// The variable as the full-screen program reads it: the same kinds and the
// same fault as the commands, the value shown safely.
TEST(CommandLine, PinsSettingNamesTheKindOrSaysWhatItTakes) {
  struct Case {
    const char* setting;
    // For a refused setting this is still the nine-pin default; the fault is what tells it apart
    // from a setting of 9.
    PrinterKind kind;
    std::string shown;  // how the fault shows a refused value; empty: taken
  };
  // The match is exact: a trailing space or a leading zero is refused, though both look like
  // numbers. The escape byte comes back as <U+001B>, so showing the fault does not send the
  // terminal the sequence that clears its screen.
  const Case cases[] = {
      {nullptr, PrinterKind::kNinePin, ""},  {"", PrinterKind::kNinePin, ""},
      {"9", PrinterKind::kNinePin, ""},      {"24", PrinterKind::kTwentyFourPin, ""},
      {"12", PrinterKind::kNinePin, "'12'"}, {"24 ", PrinterKind::kNinePin, "'24 '"},
      {"09", PrinterKind::kNinePin, "'09'"}, {"\x1B[2J", PrinterKind::kNinePin, "'<U+001B>[2J'"},
  };
  for (const Case& c : cases) {
    const PinsSetting setting = ReadPinsSetting(c.setting);
    const std::string which = c.setting == nullptr ? "unset" : "'" + std::string(c.setting) + "'";
    EXPECT_EQ(setting.kind, c.kind) << which;
    EXPECT_EQ(setting.fault, c.shown.empty() ? "" : "STRIPEWRIGHT_PINS is " + c.shown + "; it takes 9 or 24")
        << which;
  }
}

TEST(CommandLine, RefusesMisuseWithOneMessageAndStatusTwo) {
  struct Case {
    Args args;
    std::string message;
    const char* pins_setting = nullptr;
  };
  const std::string copies = "--copies takes a whole number from 1 to 10000, not ";
  const std::string commands = "; the commands are " + test::Listed(test::kCommandNames, "and");
  // Rows with two faults fix which one is reported. An unknown option comes first: --copies x with
  // --bogus names --bogus. An option the command does not take comes before its bad value:
  // --copies x with series says that series takes no --copies. The --skip value
  // 18446744073709551616 is 2 to the 64th, which would wrap round to 0 in 64 bits and look in
  // range. The accented letter is two bytes but one character, so it is character 4 of the name.
  const Case cases[] = {
      {{"--printer", "-"}, "a command is needed: " + test::Listed(test::kPrintingCommandNames, "or")},
      {{"--"}, "a command is needed: " + test::Listed(test::kPrintingCommandNames, "or")},
      {{"prnt"}, "unknown command 'prnt'" + commands},
      {{"list.txt", "print"}, "unknown command 'list.txt'" + commands},
      {{"\x1B[2J"}, "unknown command '<U+001B>[2J'" + commands},
      {{"print", "--bogus"}, "unknown option '--bogus'"},
      {{"print", "--bogus=1"}, "unknown option '--bogus'"},
      {{"print", "-x"}, "unknown option '-x'"},
      {{"print", "--nam", "X"}, "unknown option '--nam'"},
      {{"print", "--version=2"}, "--version takes no value"},
      {{"print", "--name"}, "--name needs a value"},
      {{"print", "-p"}, "-p needs a value"},
      {{"print", "--copies", "0"}, copies + "'0'"},
      {{"print", "--copies", "10001"}, copies + "'10001'"},
      {{"print", "--copies", "-1"}, copies + "'-1'"},
      {{"print", "--copies", "+3"}, copies + "'+3'"},
      {{"print", "--copies", " 3"}, copies + "' 3'"},
      {{"print", "--copies", "1.5"}, copies + "'1.5'"},
      {{"print", "--copies", "3x"}, copies + "'3x'"},
      {{"print", "--copies="}, copies + "''"},
      {{"print", "--copies", "99999999999999999999999"}, copies + "'99999999999999999999999'"},
      {{"test-pattern", "--passes", "0"}, "--passes takes a whole number from 1 to 100, not '0'"},
      {{"test-pattern", "--passes", "101"}, "--passes takes a whole number from 1 to 100, not '101'"},
      {{"test-pattern", "--wait", "86401"}, "--wait takes a whole number from 0 to 86400, not '86401'"},
      {{"test-pattern", "--wait", "1m"}, "--wait takes a whole number from 0 to 86400, not '1m'"},
      {{"series", "1", "2", "--skip", "1000000000000"},
       "--skip takes a whole number from 0 to 999999999999, not '1000000000000'"},
      {{"series", "1", "2", "--skip", "18446744073709551616"},
       "--skip takes a whole number from 0 to 999999999999, not '18446744073709551616'"},
      {{"test-pattern", "--pins", "12"}, "--pins takes 9 or 24, not '12'"},
      {{"test-pattern", "--pins", ""}, "--pins takes 9 or 24, not ''"},
      {{"test-pattern"}, "STRIPEWRIGHT_PINS is '12'; it takes 9 or 24", "12"},
      {{"test-pattern"}, "STRIPEWRIGHT_PINS is ' 9'; it takes 9 or 24", " 9"},
      {{"print", "--name", std::string(25, 'N')}, "--name: a label name holds at most 24 characters"},
      {{"print", "--name=Caf\xC3\xA9"},
       "--name: '\xC3\xA9' (character 4 of the name) cannot be printed in a label name, which takes the "
       "characters from space to '~'"},
      {{"series", "--name", "A\x1B", "1", "2"},
       "--name: U+001B (character 2 of the name) cannot be printed in a label name, which takes the "
       "characters "
       "from space to '~'"},
      {{"print", "--printer", ""}, "--printer needs a TARGET"},
      {{"print", "-p", "socket://host:0"}, "-p: socket://host:0: the port must be a number from 1 to 65535"},
      {{"print", "a.txt", "b.txt"}, "print takes at most one FILE; 'b.txt' is one too many"},
      {{"series"}, "series needs FROM and TO"},
      {{"series", "1"}, "series needs FROM and TO"},
      {{"series", "1", "2", "3"}, "series takes only FROM and TO; '3' is one too many"},
      {{"test-pattern", "x"}, "test-pattern takes no arguments; 'x' is one too many"},
      {{"series", "--copies", "2", "1", "2"}, "series takes no --copies option"},
      {{"test-pattern", "--name", "X"}, "test-pattern takes no --name option"},
      {{"print", "--passes", "2"}, "print takes no --passes option"},
      {{"--copies", "x", "series", "1", "2"}, "series takes no --copies option"},
      {{"print", "--copies", "x", "--bogus"}, "unknown option '--bogus'"},
      {{"print", "--density", "dark"}, "--density takes normal or double, not 'dark'"},
      {{"print", "--density", "double", "--kind", "zpl-300"},
       "--density is for a dot-matrix printer, and the kind is zpl-300"},
      {{"series", "--kind=zpl-203", "--density=normal", "1", "2"},
       "--density is for a dot-matrix printer, and the kind is zpl-203"},
      {{"test-pattern", "--density", "double"}, "test-pattern takes no --density option"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, c.pins_setting);
    EXPECT_EQ(line.command, Command::kUsageError) << Joined(c.args);
    // Written as a number, not as kExitUsage, so a change of the constant shows up here.
    EXPECT_EQ(line.exit_status, 2) << Joined(c.args);
    // The whole text is compared, so a second fault reported after the first would fail the row.
    EXPECT_EQ(line.text, "stripewright: " + c.message + "\nTry 'stripewright --help' for more information.\n")
        << Joined(c.args);
  }
}

TEST(CommandLine, HelpAndVersionAnswerWhereverTheyAre) {
  const std::string version = "stripewright " STRIPEWRIGHT_VERSION "\n";
  struct Case {
    Args args;
    Command command;
  };
  // Arguments are read from left to right: series --help --bogus is help, while --bogus --help is
  // a usage error. A bad value does not stop the reading, so --copies 0 does not hide a later
  // --help. After --, --help is a plain argument and no longer asks for help.
  const Case cases[] = {
      {{"--help"}, Command::kHelp},
      {{"-h"}, Command::kHelp},
      {{"print", "list.txt", "--help"}, Command::kHelp},
      {{"series", "--help", "--bogus"}, Command::kHelp},
      {{"print", "--copies", "0", "--help"}, Command::kHelp},
      {{"--version"}, Command::kVersion},
      {{"test-pattern", "--version", "extra"}, Command::kVersion},
      {{"--bogus", "--help"}, Command::kUsageError},
      {{"--", "--help"}, Command::kUsageError},
  };
  for (const Case& c : cases) {
    // The pins setting is a bad one in each row, and must not keep help or version from answering
    // with status 0.
    const CommandLine line = ParseCommandLine(c.args, "12");
    EXPECT_EQ(line.command, c.command) << Joined(c.args);
    if (c.command == Command::kUsageError) continue;
    EXPECT_EQ(line.exit_status, 0) << Joined(c.args);
    if (c.command == Command::kVersion) {
      EXPECT_EQ(line.text, version);
    }
  }
  // Checks the build's own version string, as version is made from the macro: numbers parted by
  // points, such as 1.2 or 3.
  EXPECT_TRUE(std::regex_match(version, std::regex("stripewright [0-9]+(\\.[0-9]+)*\n"))) << version;
}

TEST(CommandLine, HelpNamesEveryCommandAndOptionWithinEightyColumns) {
  const std::string help = ParseCommandLine({"--help"}, nullptr).text;
  // The comma in the entry for 1 to 100 matters: without it the range of --copies, 1 to 10000,
  // would satisfy the search for the range of --passes.
  for (const char* word : {"print",
                           "series",
                           "test-pattern",
                           "FILE|-",
                           "FROM TO",
                           "--name NAME",
                           "--copies N",
                           "--passes N",
                           "-p, --printer TARGET",
                           "--wait SECONDS",
                           "--skip N",
                           "--pins 9|24",
                           "-h, --help",
                           "cups:QUEUE",
                           "serial:DEVICE",
                           "129",
                           "131",
                           "--version",
                           "STRIPEWRIGHT_PRINTER",
                           "STRIPEWRIGHT_PINS",
                           "1 to 10000",
                           "1 to 100,",
                           "0 to 86400",
                           "0 to 999999999999",
                           "Exit status",
                           "130",
                           "143"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  std::istringstream lines(help);
  // getline drops the line end, so the 80 counts what is shown. size() counts bytes, which equal
  // columns as long as the help is ASCII.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // The loop above cannot tell whether the last line is closed, as getline also returns an
  // unclosed one. Without the line end a shell prompt would land right behind the help.
  EXPECT_TRUE(help.ends_with("\n"));
}

TEST(CommandLine, ReadsDelimitedFilesFormattedSeriesAndTheCode39Options) {
  struct Case {
    Args args;
    CommandLine expected;
  };
  // Shared base for the rows reading stock.csv: the two list fields are filled first and set then
  // writes over them, leaving l.csv at its default when there is no set.
  const auto csv = [](const std::function<void(CommandLine&)>& set = {}) {
    return Of(Command::kPrint, [&](CommandLine& l) {
      l.csv_list = true;
      l.list = "stock.csv";
      if (set) set(l);
    });
  };
  // A CsvColumn is either a number with no name, or 0 with a header name. Without --column it is
  // column 1, as the --tab row shows, and the delimiter is a comma unless --delimiter or --tab
  // gives another. --csv=- leaves list unset, as print - does.
  const Case cases[] = {
      {{"print", "--csv", "stock.csv"}, csv()},
      {{"print", "--csv=-"}, Of(Command::kPrint, [](CommandLine& l) { l.csv_list = true; })},
      {{"print", "--csv", "stock.csv", "--delimiter", ";", "--column", "3"},
       csv([](CommandLine& l) { l.csv = {';', false, {3, {}}, std::nullopt}; })},
      {{"print", "--csv", "stock.csv", "--tab", "--header"},
       csv([](CommandLine& l) { l.csv = {'\t', true, {1, {}}, std::nullopt}; })},
      // A header name turns --header on.
      {{"print", "--csv", "stock.csv", "--column", "SKU", "--copies-column", "2"},
       csv([](CommandLine& l) { l.csv = {',', true, {0, "SKU"}, CsvColumn{2, {}}}; })},
      {{"print", "--csv", "stock.csv", "--copies-column", "Qty"},
       csv([](CommandLine& l) {
         // Just --copies-column names a header here, and that alone turns header on; the main
         // column stays at its default.
         l.csv.header = true;
         l.csv.copies = CsvColumn{0, "Qty"};
       })},
      {{"series", "--format", "MCN %04d", "4721", "4760"}, Of(Command::kSeries, [](CommandLine& l) {
         l.from = "4721";
         l.to = "4760";
         l.series_format = "MCN %04d";
       })},
      {{"series", "--step", "-5", "100", "1"}, Of(Command::kSeries, [](CommandLine& l) {
         l.from = "100";
         l.to = "1";
         // The step's value may begin with a dash, and a series counting down, from 100 to 1, is
         // accepted.
         l.step = -5;
       })},
      {{"print", "--check-digit", "visible", "--full-ascii"}, Of(Command::kPrint, [](CommandLine& l) {
         l.label.code39 = {CheckDigit::kVisible, true};
       })},
      {{"series", "--check-digit=hidden", "1", "2"}, Of(Command::kSeries, [](CommandLine& l) {
         l.from = "1";
         l.to = "2";
         l.label.code39.check_digit = CheckDigit::kHidden;
       })},
      {{"print", "--pins", "24", "--density", "double"}, Of(Command::kPrint, [](CommandLine& l) {
         // Density is accepted beside a pin kind; beside zpl-300 the same option is refused in the
         // misuse table.
         l.label.kind = PrinterKind::kTwentyFourPin;
         l.label.print_density = PrintDensity::kDouble;
       })},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.args, nullptr), c.expected) << Joined(c.args);
}

TEST(CommandLine, HelpTellsTheDelimitedFileSeriesAndCode39OptionsAndHowToKeepZeros) {
  const std::string help = ParseCommandLine({"--help"}, nullptr).text;
  // The last entry spans a line break and the indent after it, so rewrapping that part of the help
  // means changing it here too.
  for (const char* words : {"--csv FILE", "--delimiter C", "--tab", "--header", "--column N|HEADER",
                            "--copies-column N|HEADER", "--format FORMAT", "--step N", "--check-digit none|visible|hidden",
                            "--full-ascii", "--no-full-ascii", "--qr-level L|M|Q|H", "007 prints as 7: --format keeps\n                   zeros"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
}

TEST(CommandLine, RefusesMisusedDelimitedFileSeriesAndCode39Options) {
  struct Case {
    Args args;
    std::string message;
  };
  // --column and --tab are refused without --csv, not ignored. Column numbers start at 1, so 0 is
  // refused; inside CsvColumn 0 goes with a header name. The two copies options are each well
  // formed, and it is giving them together that fails. With --csv the file is already named, so a
  // plain argument is one too many.
  const Case cases[] = {
      {{"print", "--column", "2", "list.txt"}, "--column is for a list read with --csv"},
      {{"print", "--tab"}, "--tab is for a list read with --csv"},
      {{"print", "--csv", "a.csv", "b.csv"}, "print takes its FILE from --csv; 'b.csv' is one too many"},
      {{"print", "--csv", ""}, "--csv needs a FILE, or - for standard input"},
      {{"print", "--csv", "a.csv", "--delimiter", ";;"},
       "--delimiter takes one character other than a quote or a line end, not ';;'"},
      {{"print", "--csv", "a.csv", "--delimiter", "\""},
       "--delimiter takes one character other than a quote or a line end, not '\"'"},
      {{"print", "--csv", "a.csv", "--column", "0"},
       "--column takes a column number from 1 or a header name, not '0'"},
      {{"print", "--csv", "a.csv", "--copies", "2", "--copies-column", "2"},
       "--copies and --copies-column cannot be given together"},
      {{"series", "--format", "MCN", "1", "2"},
       "--format: 'MCN' holds no number; it takes one %d or %0Nd (and %% for a percent sign)"},
      {{"series", "--step", "0", "1", "2"}, "--step takes a whole number other than 0, not '0'"},
      {{"series", "--step", "1.5", "1", "2"}, "--step takes a whole number other than 0, not '1.5'"},
      {{"print", "--check-digit", "yes"}, "--check-digit takes none, visible or hidden, not 'yes'"},
      {{"print", "--format", "%d"}, "print takes no --format option"},
      {{"series", "--csv", "a.csv", "1", "2"}, "series takes no --csv option"},
      {{"test-pattern", "--full-ascii"}, "test-pattern takes no --full-ascii option"},
      {{"print", "--full-ascii=yes"}, "--full-ascii takes no value"},
      {{"print", "--qr-level", "X"}, "--qr-level takes L, M, Q or H, not 'X'"},
      {{"test-pattern", "--qr-level", "M"}, "test-pattern takes no --qr-level option"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, nullptr);
    EXPECT_EQ(line.command, Command::kUsageError) << Joined(c.args);
    EXPECT_EQ(line.text, "stripewright: " + c.message + "\nTry 'stripewright --help' for more information.\n")
        << Joined(c.args);
  }
}

// A failed comparison shows the two command lines field by field.
TEST(CommandLine, PrintsAsItsFields) {
  const CommandLine line = Of(Command::kSeries, [](CommandLine& l) {
    // The quotes inside the name must come out escaped, or it would not be clear where the printed
    // name ends.
    l.name = "BIN \"7\"";
    l.printer = "-";
    l.label.kind = PrinterKind::kTwentyFourPin;
  });
  const std::string shown = testing::PrintToString(line);
  for (const char* part : {"{command: series, name: \"BIN \\\"7\\\"\"", "printer: \"-\"", "{24 pins, ",
                           "skip: 0", "exit status: 0}"}) {
    EXPECT_NE(shown.find(part), std::string::npos) << part << " in " << shown;
  }
  // GoogleTest prints a type it has no printer for as raw bytes, in the form 4-byte object <...>.
  // Finding no such text shows that no part of the command line fell back to that.
  EXPECT_EQ(shown.find("-byte object"), std::string::npos) << shown;
}

}  // namespace
}  // namespace sw
