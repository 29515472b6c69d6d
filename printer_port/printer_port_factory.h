#pragma once
// The printer port for a printer target: one transport class per kind of
// target.

#include <chrono>
#include <memory>

#include "printer_port/printer_port.h"
#include "printer_port/printer_target.h"

namespace sw {

// How long a port call waits for the printer before it answers time-out.
inline constexpr std::chrono::milliseconds kDefaultPortTimeOut{3000};

// A port on `target`. Nothing is opened until the first call.
std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterTarget& target,
                                             std::chrono::milliseconds time_out = kDefaultPortTimeOut);

}  // namespace sw
