// The command line and the print server refuse the same job, for the same
// inputs, with the same words: both build one label job and ask the one
// check, so a text that does not fit the stock is refused alike.

#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_run.h"
#include "profiles/printer_profiles.h"
#include "known_names.h"
#include "scripted_host.h"
#include "scripted_port.h"
#include "server/job_request.h"

namespace sw {
namespace {

const ProfileFiles kFiles{"/home/u/.config/stripewright/printers.conf", ""};

// A 2 in x 1 in thermal label, nine characters at most at 203 dpi.
const PrinterProfiles& Narrow() {
  static const PrinterProfiles profiles = ProfilesFromFiles(
      kFiles, ReadIniText("default = narrow\n[narrow]\nkind = zpl-203\nstock = 2in x 1in\n"), IniFile{});
  return profiles;
}

// What the command line says when it refuses `list` on standard input,
// without "stripewright: " and the list's place ("standard input:2:2: ").
std::string CommandLineRefusal(std::vector<std::string> arguments, const std::string& list) {
  const CommandLine command = ParseCommandLine(arguments, Narrow(), {});
  if (command.command == Command::kUsageError) return command.text;
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  if (write(fds[1], list.data(), list.size()) != static_cast<ssize_t>(list.size())) return "list not written";
  close(fds[1]);
  ScriptedPort port;
  test::ScriptedHost host;
  const int status = RunCommand(command, port, host, fds[0]);
  close(fds[0]);
  EXPECT_EQ(status, kExitUsage) << host.told;
  EXPECT_TRUE(port.bytes.empty());
  std::string told = host.told;
  for (const std::string prefix : {"stripewright: ", "standard input:"}) {
    if (told.starts_with(prefix)) told.erase(0, prefix.size());
  }
  // A place is line:column: before the words.
  for (int colons = 0; colons < 2 && !told.empty() && told[0] >= '0' && told[0] <= '9'; ++colons) {
    told.erase(0, told.find(':') + 1);
  }
  if (told.starts_with(' ')) told.erase(0, 1);
  if (told.ends_with('\n')) told.pop_back();
  return told;
}

TEST(JobRefusal, TheServerRefusesWhatTheCommandLineRefusesWithItsWords) {
  JobRules rules;
  rules.printers = {"narrow"};
  rules.max_labels = 1000;
  rules.setups = {Narrow().profiles.front().setup};
  struct Case {
    const char* what;
    std::vector<std::string> arguments;  // after print
    std::map<std::string, std::string> query;
    TextBody body_kind;
    std::string body;
    std::string words;  // the refusal, without its place
  };
  const Case cases[] = {
      {"a text too long for the label", {}, {}, TextBody::kLines, "A1\nAAAAAAAAAAAA\n",
       "AAAAAAAAAAAA does not fit the label at 203 dpi: its bars carry 12 characters, and the longest text "
       "that fits carries 9"},
      {"a check character makes it too long", {"--check-digit", "visible"}, {{"check-digit", "visible"}},
       TextBody::kLines, "AAAAAAAAA\n",
       "AAAAAAAAA does not fit the label at 203 dpi: its bars carry 10 characters, and the longest text that "
       "fits carries 9"},
      {"full ASCII pairs", {"--full-ascii"}, {{"full-ascii", ""}}, TextBody::kLines, "abcde\n",
       "abcde does not fit the label at 203 dpi: its bars carry 10 characters, and the longest text that fits "
       "carries 9"},
      {"a CSV row too long", {"--csv", "-"}, {}, TextBody::kCsv, "A1,x\nAAAAAAAAAA,y\n",
       "AAAAAAAAAA does not fit the label at 203 dpi: its bars carry 10 characters, and the longest text that "
       "fits carries 9"},
      {"a character Code 39 has not", {}, {}, TextBody::kLines, "A1\nB#2\n",
       "'#' cannot be printed in a Code 39 barcode"},
      // QR: a symbol bigger than the label, named by the label it needs; a
      // text longer than the largest version holds; a character it has not.
      {"a QR code too big for the label", {"--symbology", "qr"}, {{"symbology", "qr"}}, TextBody::kLines,
       "A1\n" + std::string(200, 'a') + "\n",
       std::string(200, 'a') + " does not fit the label at 203 dpi: its QR code, version 10, 57 modules a side, "
       "needs a label 0.961 in wide and 1.084 in tall; the label is 2 in wide and 1 in tall"},
      {"a text too long for any QR code", {"--symbology", "qr", "--qr-level", "H"},
       {{"symbology", "qr"}, {"qr-level", "H"}}, TextBody::kLines, std::string(1274, 'a') + "\n",
       "a text of 1274 characters is too long for a QR code at level H: the largest (version 40, 177 modules a "
       "side) holds 1273 characters (more of digits or upper-case letters only)"},
      {"a character a QR label has not", {"--symbology", "qr"}, {{"symbology", "qr"}}, TextBody::kLines,
       "A1\n\tB\n", "U+0009 cannot be printed in a QR barcode"},
      {"a character Code 128 has not", {"--symbology", "code128"}, {{"symbology", "code128"}}, TextBody::kLines,
       "a#1\nb\xC3\xA9\n", "'\xC3\xA9' cannot be printed in a Code 128 barcode"},
      // 2 in at 203 dpi: 406 dots less 20 modules of quiet zone, 22 dots a
      // symbol character, the start, check and stop besides.
      {"a Code 128 text too long for the label", {"--symbology", "code128"}, {{"symbology", "code128"}},
       TextBody::kLines, "abcdefghijklm\nabcdefghijklmn\n",
       "abcdefghijklmn does not fit the label at 203 dpi: its bars carry 14 characters, and the longest text "
       "that fits carries 13"},
      {"digits in set C fit where letters do not", {"--symbology", "code128"}, {{"symbology", "code128"}},
       TextBody::kLines, "A" + std::string(22, '7') + "\nA" + std::string(24, '7') + "\n",
       "A" + std::string(24, '7') + " does not fit the label at 203 dpi: its bars carry 14 characters, and the "
       "longest text that fits carries 13"},
      {"GS1 without identifiers", {"--symbology", "gs1-128"}, {{"symbology", "gs1-128"}}, TextBody::kLines,
       "0109501101020917\n",
       "a GS1-128 text is application identifiers in parentheses, each before its data, as "
       "(01)09501101020917(10)AB-12"},
      {"an unknown identifier", {"--symbology", "gs1-128"}, {{"symbology", "gs1-128"}}, TextBody::kLines,
       "(99)12\n", "unknown application identifier (99)"},
      {"a wrong check digit, and the one expected", {"--symbology", "gs1-128"}, {{"symbology", "gs1-128"}},
       TextBody::kLines, "(01)09501101020917\n(01)09501101020918\n",
       "(01)09501101020918: the check digit is 8, but 7 is expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments{"print"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(CommandLineRefusal(arguments, c.body), c.words);
    const JobRequest request = ReadTextJob(c.body, c.query, rules, c.body_kind);
    ASSERT_EQ(request.faults.size(), 1u);
    EXPECT_EQ(request.faults[0].message, c.words);
  }
  // JSON texts name the text's place in the list.
  const JobRequest json = ReadJsonJob(R"({"texts":["A1","AAAAAAAAAAAA"]})", rules);
  ASSERT_EQ(json.faults.size(), 1u);
  EXPECT_EQ(json.faults[0].item, 2u);
  EXPECT_EQ(json.faults[0].message, cases[0].words);
}

// Code 39's options with another symbology, as an option and as a query's
// parameter or a JSON member: refused, naming both.
TEST(JobRefusal, CodeThirtyNinesOptionsAreRefusedWithAnotherSymbology) {
  const std::string usage = "\nTry 'stripewright --help' for more information.\n";
  EXPECT_EQ(CommandLineRefusal({"print", "--full-ascii", "--symbology", "code128"}, "A\n"),
            "stripewright: --full-ascii is an option of code39, not of code128" + usage);
  EXPECT_EQ(CommandLineRefusal({"series", "--symbology", "gs1-128", "--check-digit", "visible", "1", "2"}, ""),
            "stripewright: --check-digit is an option of code39, not of gs1-128" + usage);
  JobRules rules;
  rules.printers = {"narrow"};
  rules.max_labels = 1000;
  rules.setups = {Narrow().profiles.front().setup};
  const JobRequest query =
      ReadTextJob("A\n", {{"symbology", "code128"}, {"check-digit", "hidden"}}, rules, TextBody::kLines);
  ASSERT_EQ(query.faults.size(), 1u);
  EXPECT_EQ(query.faults[0].message, "check-digit is an option of code39, not of code128");
  const JobRequest json = ReadJsonJob(R"({"texts":["A"],"symbology":"code128","full_ascii":true})", rules);
  ASSERT_EQ(json.faults.size(), 1u);
  EXPECT_EQ(json.faults[0].message, "full_ascii is an option of code39, not of code128");
  // Unset, they say nothing against it.
  EXPECT_TRUE(ReadJsonJob(R"({"texts":["a"],"symbology":"code128","check_digit":"none"})", rules).faults.empty());
  // A QR level, any one, names QR.
  EXPECT_EQ(CommandLineRefusal({"print", "--qr-level", "M"}, "A\n"),
            "stripewright: --qr-level is an option of qr, not of code39" + usage);
  const JobRequest level = ReadTextJob("A\n", {{"symbology", "code128"}, {"qr-level", "H"}}, rules, TextBody::kLines);
  ASSERT_EQ(level.faults.size(), 1u);
  EXPECT_EQ(level.faults[0].message, "qr-level is an option of qr, not of code128");
  const JobRequest json_level = ReadJsonJob(R"({"texts":["A"],"qr_level":"Q"})", rules);
  ASSERT_EQ(json_level.faults.size(), 1u);
  EXPECT_EQ(json_level.faults[0].message, "qr_level is an option of qr, not of code39");
  EXPECT_TRUE(ReadJsonJob(R"({"texts":["a"],"symbology":"qr","qr_level":"q"})", rules).faults.empty());
  const JobRequest unknown = ReadJsonJob(R"({"texts":["A"],"symbology":"ean13"})", rules);
  ASSERT_EQ(unknown.faults.size(), 1u);
  EXPECT_EQ(unknown.faults[0].message, "symbology takes " + test::Listed(test::kSymbologyNames, "or") + ", not 'ean13'");
}

}  // namespace
}  // namespace sw
