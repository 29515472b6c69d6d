#pragma once
// QR codes in ZPL II: the printer's own QR command (^BQ, model 2) draws
// the symbol in whole dots of its head, from the text and the
// error-correction level in the field data; it chooses the version itself,
// the smallest that holds the text, as libqrencode does for the fit.

#include <cstdint>
#include <string>
#include <string_view>

#include "label/qr_code.h"

namespace sw {

// The module a head draws, in dots (^BQ's magnification, 1 to 10): the
// fewest no narrower than 0.33 mm (13 mil), 3 dots at 203 dpi, 4 at 300
// and 8 at 600.
int ZplQrModuleDots(int dpi);

// The field that draws the symbol of `text` at the level with its top left
// module at x, y (in dots from the label home): ^FO, ^BQN,2,m and ^FD with
// the level and automatic mode ("MA,") before the text, written as ^FH
// reads it.
std::string ZplQrField(std::int64_t x, std::int64_t y, int module_dots, QrLevel level, std::string_view text);

}  // namespace sw
