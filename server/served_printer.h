#pragma once
// A printer the server prints on, as the configuration names it: clients
// name only `name`; where its labels go and how they are laid out stay
// with the server.

#include <string>
#include <vector>

#include "label/label_setup.h"
#include "printer_port/printer_target.h"

namespace sw {

struct ServedPrinter {
  std::string name;
  PrinterTarget target;
  LabelSetup setup;
};

using ServedPrinters = std::vector<ServedPrinter>;

}  // namespace sw
