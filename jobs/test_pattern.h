#pragma once
// Menu choice 1: test patterns, one label at a time, to line the stock up.

#include "channel/printer_channel.h"
#include "label/label_setup.h"
#include "ui/screen.h"

namespace sw {

// One pass per row of labels of the setup's stock, one pitch each.
void PrintTestPattern(Screen& screen, PrinterChannel& printer, const LabelSetup& setup = {});

}  // namespace sw
