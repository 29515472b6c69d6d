// The kinds a build adds to the program's own: none. This file is alone in
// defining AddedPrinterKinds, so that a test build can link its own in its
// place (see label/printer_kind.h).

#include "label/printer_kind.h"

namespace sw {

std::span<const PrinterKindRow> AddedPrinterKinds() { return {}; }

}  // namespace sw
