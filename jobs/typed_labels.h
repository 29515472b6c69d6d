#pragma once
// Menu choice 2: up to 50 typed barcode texts, ended with QUIT, then one
// label for each in the order typed.

#include <array>
#include <string>
#include <string_view>

#include "channel/printer_channel.h"
#include "label/label_setup.h"
#include "ui/screen.h"

namespace sw {

inline constexpr int kLabelSlots = 50;
inline constexpr int kBarcodeTextMax = 12;

// Slots 1 to 50 (index 0 to 49); an empty slot ends the list.
using LabelList = std::array<std::string, kLabelSlots>;

// Every label carries `label_name` on top and is laid out for the kind of
// printer.
void RunTypedLabels(Screen& screen, PrinterChannel& printer, const LabelSetup& setup, std::string_view label_name);

}  // namespace sw
