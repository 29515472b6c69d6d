#pragma once
// Menu choice 2: up to 50 typed barcode texts, ended with QUIT, then one
// label for each in the order typed.

#include <array>
#include <string>

namespace sw {

struct Program;

inline constexpr int kLabelSlots = 50;
inline constexpr int kBarcodeTextMax = 12;

// Slots 1 to 50 (index 0 to 49); an empty slot ends the list.
using LabelList = std::array<std::string, kLabelSlots>;

void RunTypedLabels(Program& p);

}  // namespace sw
