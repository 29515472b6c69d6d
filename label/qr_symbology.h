#pragma once
// QR codes as a symbology: a text of printable ASCII in a square of
// modules at the run's error-correction level (LabelSetup::qr_level), the
// smallest version that holds it, a quiet zone of four modules all round,
// the text itself as the readable line. Its encoder is label/qr_code.h;
// each printer language lays the label out on its own grid
// (label/qr_label_layout.h).

#include "label/symbology.h"

namespace sw {

const Symbology& QrSymbology();

}  // namespace sw
