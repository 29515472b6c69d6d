#pragma once
// The printer port for a target and the kind of printer on it, for every
// way the program runs: a thermal label printer is asked for its own status
// through whatever transport reaches it; a dot-matrix printer's readiness
// is its transport's.

#include <memory>

#include "label/printer_kind.h"
#include "printer_port/printer_port.h"
#include "printer_port/printer_target.h"

namespace sw {

std::unique_ptr<PrinterPort> MakePrinterPortFor(PrinterTarget target, PrinterKind kind);

}  // namespace sw
