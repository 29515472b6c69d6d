#pragma once
// Menu choice 3: a starting and an ending number, then one label for every
// number from the start upwards until it passes the end.

#include <string_view>

#include "label/printer_channel.h"
#include "label/printer_kind.h"
#include "ui/screen.h"

namespace sw {

// Every label carries `label_name` on top and is laid out for the kind of
// printer.
void RunSeriesLabels(Screen& screen, PrinterChannel& printer, PrinterKind kind, std::string_view label_name);

}  // namespace sw
