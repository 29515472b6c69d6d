#pragma once
// The printer port for a target and the kind of printer on it, for every
// way the program runs: a printer whose language has a status question
// (a thermal label printer) is asked it through whatever transport reaches
// it; any other printer's readiness is its transport's.

#include <memory>

#include "label/printer_kind.h"
#include "printer_port/printer_port.h"
#include "printer_port/printer_target.h"

namespace sw {

std::unique_ptr<PrinterPort> MakePrinterPortFor(PrinterTarget target, PrinterKind kind);

}  // namespace sw
