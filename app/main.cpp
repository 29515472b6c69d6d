// stripewright: prints Code 39 barcode labels on an Epson-compatible 9-pin
// or 24-pin printer (STRIPEWRIGHT_PINS). With no arguments it is the
// full-screen program; with a command (print, series, test-pattern) it
// prints without a screen.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/command_run.h"
#include "app/main_menu.h"
#include "app/printer_port_for.h"
#include "app/program.h"
#include "app/startup.h"
#include "system/command_host.h"
#include "system/standard_output.h"
#include "terminal/console.h"
#include "printer_port/printer_target.h"
#include "terminal/terminal_backend.h"

namespace {

int RunFullScreen() {
  // The kind of printer is chosen once, before the terminal is taken over.
  const sw::PinsSetting pins = sw::ReadPinsSetting(std::getenv("STRIPEWRIGHT_PINS"));
  if (!pins.fault.empty()) {
    std::fputs(("stripewright: " + pins.fault + "\n").c_str(), stderr);
    return sw::kExitUsage;
  }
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
    const std::unique_ptr<sw::PrinterPort> port =
        sw::MakePrinterPortFor(sw::ReadPrinterTarget(nullptr, std::getenv("STRIPEWRIGHT_PRINTER")), pins.kind);
    sw::Program program(console, *port);
    program.label_setup.kind = pins.kind;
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
  const sw::CommandLine command =
      sw::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv("STRIPEWRIGHT_PINS"));
  switch (command.command) {
    case sw::Command::kFullScreen: return RunFullScreen();
    case sw::Command::kHelp:
    case sw::Command::kVersion:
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
  sw::PrinterTarget target = sw::ReadPrinterTarget(command.printer ? command.printer->c_str() : nullptr,
                                                   std::getenv("STRIPEWRIGHT_PRINTER"));
  // A variable that names no printer is a mistake no wait mends (--printer
  // values are checked with the arguments).
  if (const auto* refused = std::get_if<sw::RefusedTarget>(&target)) {
    std::fputs(("stripewright: STRIPEWRIGHT_PRINTER names no printer: " + refused->reason + "\n").c_str(), stderr);
    return sw::kExitUsage;
  }
  const std::unique_ptr<sw::PrinterPort> port = sw::MakePrinterPortFor(std::move(target), command.label.kind);
  return sw::RunCommand(command, *port, host);
}
