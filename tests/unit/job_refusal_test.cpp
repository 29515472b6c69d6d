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

}  // namespace
}  // namespace sw
