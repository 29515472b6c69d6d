#pragma once
// Menu choice 1: test patterns, one label at a time, to line the stock up.

#include "label/printer_channel.h"
#include "ui/screen.h"

namespace sw {

void PrintTestPattern(Screen& screen, PrinterChannel& printer);

}  // namespace sw
