#pragma once
// Menu choice 3: a starting and an ending number, then one label for every
// number from the start upwards until it passes the end.

#include <string_view>

#include "label/printer_channel.h"
#include "ui/screen.h"

namespace sw {

void RunSeriesLabels(Screen& screen, PrinterChannel& printer, std::string_view label_name);

}  // namespace sw
