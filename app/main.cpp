// stripewright: prints Code 39 barcode labels on an Epson-compatible 9-pin
// or 24-pin printer (STRIPEWRIGHT_PINS) from a full-screen menu. Takes no
// arguments.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/command_line.h"
#include "app/main_menu.h"
#include "app/program.h"
#include "app/startup.h"
#include "platform/console.h"
#include "platform/linux_printer_port.h"
#include "platform/printer_target.h"
#include "platform/terminal_backend.h"

int main() {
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
    sw::LinuxPrinterPort port(sw::PrinterTargetFromEnvironment(std::getenv("STRIPEWRIGHT_PRINTER")));
    sw::Program program(console, port);
    program.printer_kind = pins.kind;
    sw::StartUp(program.screen);
    sw::RunMainMenu(program);
    terminal.Close();
    return 0;
  } catch (const std::bad_alloc&) {
    terminal.Close();
    std::fputs("stripewright: out of memory\n", stderr);
    return 3;
  }
}
