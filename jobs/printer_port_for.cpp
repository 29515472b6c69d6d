/*
 * Builds the transport's port first and, where the printer's language has a status question, moves
 * it into a StatusAskingPort, so the caller owns one port either way.
 */
#include "jobs/printer_port_for.h"

#include "label/printer_language.h"
#include "printer_port/printer_port_factory.h"
#include "printer_port/status_asking_port.h"

namespace sw {

std::unique_ptr<PrinterPort> MakePrinterPortFor(PrinterTarget target, PrinterKind kind) {
  std::unique_ptr<PrinterPort> port = MakePrinterPort(std::move(target));
  if (const StatusQuestion* question = LanguageFor(kind).StatusAsked()) {
    return std::make_unique<StatusAskingPort>(std::move(port), *question);
  }
  return port;
}

}  // namespace sw
