#pragma once
// A command of the command line, run without a screen: the labels of a
// list, a numbered series, or test patterns. They go through the same label
// layout, job output and printer channel as the full-screen jobs, so the
// printer gets byte for byte what the menu sends for the same labels.
// Everything is checked before the first byte is sent.

#include "app/command_line.h"
#include "system/command_host.h"
#include "printer_port/printer_port.h"

namespace sw {

// Exit statuses of a run: 0 every label reached the printer; 1 the printer
// was not ready within --wait; kExitUsage a bad list or arguments, nothing
// printed; 128 + the signal after a stop signal.
inline constexpr int kExitPrinterNotReady = 1;

// Runs `command` (print, series or test-pattern) on `port`; a list named
// "-" is read from `standard_input`. Returns the exit status.
int RunCommand(const CommandLine& command, PrinterPort& port, CommandHost& host, int standard_input = 0);

}  // namespace sw
