// The stub symbology (tests/support/stub_symbology.h) is one row of this
// program's table and nothing else: the command line, a profile and so the
// menu, the print server and the preview all reach it by its name.

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_run.h"
#include "jobs/typed_labels.h"
#include "label/label_drawing.h"
#include "label/printer_language.h"
#include "preview/zpl_reader.h"
#include "preview/zpl_renderer.h"
#include "profiles/printer_profiles.h"
#include "program_fixture.h"
#include "scripted_host.h"
#include "server/job_request.h"
#include "stub_symbology.h"

namespace sw {
namespace {

const ProfileFiles kFiles{"/home/u/.config/stripewright/printers.conf", ""};

LabelSetup StubSetup(PrinterKind kind = PrinterKind::kNinePin) {
  LabelSetup setup;
  setup.kind = kind;
  setup.symbology = &StubSymbology();
  return setup;
}

// What the stub's label of `text` sends on its own, as its language draws it.
std::string StubRow(const std::string& text, PrinterKind kind = PrinterKind::kNinePin) {
  // A row may come as several writes; they are joined so that a test can look for it as one run of
  // bytes in the printed stream.
  std::string bytes;
  for (const std::string& write : LanguageFor(kind).Row(StubSetup(kind), {{DrawLabel("", text, StubSetup(kind))}, 0}))
    bytes += write;
  return bytes;
}

struct RunResult {
  int status = 0;
  std::string printed;
  std::string told;
};

// Parses and runs a command line with `list` as its standard input, given through a pipe. The
// result holds the exit status, the bytes sent to the port and the words told to the user.
RunResult RunPrint(const std::vector<std::string>& arguments, const std::string& list) {
  const CommandLine command = ParseCommandLine(arguments, nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {-1, {}, "no pipe"};
  // The whole list is written before anything reads it, so it must fit in the pipe's buffer; a
  // longer one would block here for good.
  if (write(fds[1], list.data(), list.size()) != static_cast<ssize_t>(list.size())) return {-1, {}, "no list"};
  // The write end is closed before the run, because the reader sees the end of the list only when
  // no writer is left.
  close(fds[1]);
  ScriptedPort port;
  test::ScriptedHost host;
  RunResult run;
  // A command line that fails to parse is not run; its status is set here and its message is taken
  // from the parsed command below.
  run.status = command.command == Command::kUsageError ? kExitUsage : RunCommand(command, port, host, fds[0]);
  close(fds[0]);
  run.printed.assign(port.bytes.begin(), port.bytes.end());
  run.told = command.command == Command::kUsageError ? command.text : host.told;
  return run;
}

TEST(StubSymbologyRow, TheCommandLinePrintsItAndRefusesWhatItCannotCarry) {
  const RunResult printed = RunPrint({"print", "--symbology", "stub"}, "09\n");
  EXPECT_EQ(printed.status, 0) << printed.told;
  EXPECT_NE(printed.printed.find(StubRow("09")), std::string::npos);
  // The fixed text backs up the check above, which would pass on any stream if StubRow returned
  // nothing, since an empty string is found everywhere.
  EXPECT_NE(printed.printed.find("<09>"), std::string::npos);

  const RunResult refused = RunPrint({"print", "--symbology", "stub"}, "09\n0a\n");
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_TRUE(refused.printed.empty());
  EXPECT_NE(refused.told.find("standard input:2:2: 'a' cannot be printed in a Stub barcode"), std::string::npos)
      << refused.told;
  // The help lists it as it lists the program's own.
  EXPECT_NE(ParseCommandLine({"--help"}, nullptr).text.find("qr or stub"), std::string::npos);
}

TEST(StubSymbologyRow, AProfileChoosesItForTheMenu) {
  const PrinterProfiles profiles =
      ProfilesFromFiles(kFiles, ReadIniText("default = bins\n[bins]\nsymbology = stub\n"), IniFile{});
  ASSERT_TRUE(profiles.fault.empty()) << profiles.fault;
  ASSERT_EQ(profiles.profiles.size(), 1u);
  // The address is compared, not the name, so the profile must lead to the very same table row.
  ASSERT_EQ(profiles.profiles[0].setup.symbology, &StubSymbology());

  // The menu's typed labels: the field takes only the stub's digits.
  test::ScriptedProgram sp;
  sp.program.label_setup = profiles.profiles[0].setup;
  // The a is not taken by the field, so 0a9 leaves 09 to be printed. QUIT then ends the typed
  // labels, and without it the script would run out of keys.
  sp.backend.Type("0a9\rQUIT\r");
  RunTypedLabels(sp.screen, sp.printer, sp.program.label_setup, "");
  EXPECT_NE(sp.Printed().find(StubRow("09")), std::string::npos);
}

TEST(StubSymbologyRow, TheServerTakesItByNameAndRefusesWithTheCommandLinesWords) {
  JobRules rules;
  rules.printers = {"bins"};
  rules.max_labels = 100;
  rules.setups = {LabelSetup{}};
  const JobRequest taken = ReadJsonJob(R"({"texts":["09"],"symbology":"stub"})", rules);
  // The message is read only when the assertion fails, and then there is at least one fault to
  // index.
  ASSERT_TRUE(taken.faults.empty()) << taken.faults[0].message;
  EXPECT_EQ(taken.plan.symbology, &StubSymbology());
  // Two lines are sent and only the second is bad, so exactly one fault is expected. Its words
  // match the command line's, without the place in the input.
  const JobRequest query = ReadTextJob("09\n0a\n", {{"symbology", "stub"}}, rules, TextBody::kLines);
  ASSERT_EQ(query.faults.size(), 1u);
  EXPECT_EQ(query.faults[0].message, "'a' cannot be printed in a Stub barcode");
}

TEST(StubSymbologyRow, ThePreviewDrawsItFromAThermalStream) {
  const RunResult printed = RunPrint({"print", "--symbology", "stub", "--kind", "zpl-203"}, "09\n");
  ASSERT_EQ(printed.status, 0) << printed.told;
  const preview::ZplReading reading = preview::ReadZpl(printed.printed);
  ASSERT_FALSE(reading.error) << reading.error->message;
  ASSERT_EQ(reading.labels.size(), 1u);
  // Its four bars as boxes, 2 dots a module, and every one drawn black.
  const preview::ZplDrawing& label = reading.labels[0];
  // This must stop the test when it fails, as the last check indexes the fourth box.
  ASSERT_EQ(label.boxes.size(), 4u);
  const preview::GreyImage image = preview::RenderZplLabel(label);
  for (const preview::ZplBox& bar : label.boxes) {
    // Each bar is sampled at its centre, away from its edges; 0 is black in the grey image.
    EXPECT_EQ(image.At(bar.x + bar.width / 2, bar.y + bar.height / 2), 0);
  }
  // From the left edge of the first bar to that of the fourth is 16 modules, which at 2 dots a
  // module makes 32 dots.
  EXPECT_EQ(label.boxes[3].x - label.boxes[0].x, 32);
}

}  // namespace
}  // namespace sw
