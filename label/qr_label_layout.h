#pragma once
// Where the parts of a QR label stand: the name on the top line, the
// symbol below it with its quiet zone of four light modules all round
// inside the label, and the readable line under the symbol's quiet zone
// where it fits. Each printer kind lays the label out on its own grid, so
// that every module is a whole number of its columns and steps.

#include <cstddef>
#include <optional>
#include <string>

#include "label/label_stock.h"

namespace sw {

// The grid of a printer kind, across and down, in its own units.
struct QrLabelGrid {
  int across_per_inch = 0;
  // Down: the printer's paper steps.
  int down_per_inch = 0;
  // One module, square on the paper.
  int module_across = 0;
  int module_down = 0;
  // A part starts across on a multiple of this (a dot-matrix printer's
  // ESC "$" places the head in 1/60 inch).
  int place_across = 1;
  // A line of text: how tall it is, and one character's width at 10 to the
  // inch, which the readable line is measured by.
  int text_height = 0;
  int character_width = 0;
};

struct QrLabelPlaces {
  // The symbol's top left module, from the label's left edge and top edge.
  int symbol_x = 0;
  int symbol_y = 0;
  // The readable line: shown only where it fits the label under the
  // symbol's quiet zone, at the symbol's left edge.
  bool readable = false;
  int readable_y = 0;
  // How far down the label's drawing reaches.
  int bottom = 0;
};

// The places of a label whose symbol is `modules` a side, in a row whose
// tallest symbol is `row_modules` a side (its readable lines stand on one
// line below it), with a readable text of `readable_characters`. Nothing
// when the symbol and its quiet zone do not fit the label.
std::optional<QrLabelPlaces> PlaceQrLabel(const QrLabelGrid& grid, const LabelStock& stock, int modules,
                                          int row_modules, std::size_t readable_characters);

// The largest symbol, in modules a side, whose label fits the stock; 0 when
// not even version 1's does.
int LargestQrModules(const QrLabelGrid& grid, const LabelStock& stock);

// Empty when a symbol of `modules` a side fits the label; otherwise the
// refusal, naming the label it needs ("its QR code,
// version 3, 29 modules a side, needs a label 1.542 in wide and 1.583 in
// tall; the label is 3.5 in wide and 1 in tall").
std::string QrFitFault(const QrLabelGrid& grid, const LabelStock& stock, int modules);

}  // namespace sw
