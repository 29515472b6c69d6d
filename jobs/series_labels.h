#pragma once
// Menu choice 3: a starting and an ending number, then one label for every
// number from the start upwards until it passes the end.

#include <string_view>

#include "channel/printer_channel.h"
#include "label/label_setup.h"
#include "ui/screen.h"

namespace sw {

// Every label carries `label_name` on top and is laid out for the kind of
// printer.
void RunSeriesLabels(Screen& screen, PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name);

}  // namespace sw
