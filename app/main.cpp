// stripewright: prints Code 39 barcode labels on an Epson-compatible 9-pin
// printer from a full-screen menu. Takes no arguments.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/main_menu.h"
#include "app/program.h"
#include "app/startup.h"
#include "platform/console.h"
#include "platform/printer_port_factory.h"
#include "platform/printer_target.h"
#include "platform/terminal_backend.h"

int main() {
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
        sw::MakePrinterPort(sw::PrinterTargetFromEnvironment(std::getenv("STRIPEWRIGHT_PRINTER")));
    sw::Program program(console, *port);
    sw::StartUp(program);
    sw::RunMainMenu(program);
    terminal.Close();
    return 0;
  } catch (const std::bad_alloc&) {
    terminal.Close();
    std::fputs("stripewright: out of memory\n", stderr);
    return 3;
  }
}
