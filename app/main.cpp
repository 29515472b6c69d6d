// stripewright: prints Code 39 barcode labels on an Epson-compatible 9-pin
// or 24-pin printer (STRIPEWRIGHT_PINS). With no arguments (or only -P NAME)
// it is the full-screen program; with a command (print, series,
// test-pattern) it prints without a screen; `profiles` lists the printer
// profiles of printers.conf; `serve` is the print server.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/command_run.h"
#include "app/main_menu.h"
#include "jobs/printer_port_for.h"
#include "app/program.h"
#include "app/serve_command.h"
#include "app/startup.h"
#include "system/command_host.h"
#include "system/standard_output.h"
#include "terminal/console.h"
#include "printer_port/printer_target.h"
#include "profiles/printer_profiles.h"
#include "profiles/profile_choice.h"
#include "terminal/terminal_backend.h"

namespace {

int RunFullScreen(const sw::CommandLine& command) {
  if (!sw::TerminalBackend::HaveTerminal()) {
    std::fputs("stripewright: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  sw::TerminalBackend terminal;
  try {
    sw::Console console(terminal);
    // Too little working memory: end at once, silently, with status 0.
    const std::unique_ptr<unsigned char[]> working_memory(
        new (std::nothrow) unsigned char[sw::kWorkingMemoryBytes]);
    if (!working_memory) return 0;
    // The kind and the target were resolved with the arguments, before the
    // terminal was taken over.
    const std::unique_ptr<sw::PrinterPort> port = sw::MakePrinterPortFor(command.target, command.label.kind);
    sw::Program program(console, *port);
    program.label_setup = command.label;
    sw::StartUp(program.screen);
    sw::RunMainMenu(program);
    terminal.Close();
    // The screen is gone: say why the printer was last given up, if it was.
    const std::string& reason = program.printer.GiveUpReason();
    if (!reason.empty()) std::fprintf(stderr, "stripewright: the printer was given up: %s\n", reason.c_str());
    return 0;
  } catch (const std::bad_alloc&) {
    terminal.Close();
    std::fputs("stripewright: out of memory\n", stderr);
    return 3;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // printers.conf is read (and a bad one refused) before the terminal is
  // taken over. STRIPEWRIGHT_MACHINE_CONFIG stands for the machine's file
  // in the tests only.
  const sw::PrinterProfiles profiles = sw::ReadPrinterProfiles(sw::FindProfileFiles(
      std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("STRIPEWRIGHT_MACHINE_CONFIG")));
  const sw::SetupVariables variables{.printer = std::getenv("STRIPEWRIGHT_PRINTER"),
                                     .pins = std::getenv("STRIPEWRIGHT_PINS"),
                                     .profile = std::getenv("STRIPEWRIGHT_PROFILE")};
  const sw::CommandLine command =
      sw::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), profiles, variables);
  switch (command.command) {
    case sw::Command::kFullScreen: return RunFullScreen(command);
    // The print server serves every profile; it has options of its own.
    case sw::Command::kServe: return sw::RunServe(command.arguments, profiles, variables);
    case sw::Command::kHelp:
    case sw::Command::kVersion:
    case sw::Command::kProfiles:
      if (const std::string fault = sw::WriteStandardOutput(command.text); !fault.empty()) {
        std::fputs(("stripewright: write error: " + fault + "\n").c_str(), stderr);
        return 1;
      }
      return 0;
    case sw::Command::kUsageError: std::fputs(command.text.c_str(), stderr); return command.exit_status;
    case sw::Command::kPrint:
    case sw::Command::kSeries:
    case sw::Command::kTestPattern: break;
  }
  sw::StandardErrorHost host;
  const std::unique_ptr<sw::PrinterPort> port = sw::MakePrinterPortFor(command.target, command.label.kind);
  return sw::RunCommand(command, *port, host);
}
