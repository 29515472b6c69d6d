/*
 * Builds the port for the target and, for a ZPL printer, hands it over to a ZplStatusPort that
 * wraps it.
 */
#include "jobs/printer_port_for.h"

#include "printer_port/printer_port_factory.h"
#include "printer_port/zpl_status_port.h"

namespace sw {

std::unique_ptr<PrinterPort> MakePrinterPortFor(PrinterTarget target, PrinterKind kind) {
  std::unique_ptr<PrinterPort> port = MakePrinterPort(std::move(target));
  if (IsZpl(kind)) return std::make_unique<ZplStatusPort>(std::move(port));
  return port;
}

}  // namespace sw
