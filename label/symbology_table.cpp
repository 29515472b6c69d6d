// The symbologies a run may choose, by the names options, profiles and
// jobs give them. A new symbology is its file and a row here.
// (Symbologies() itself is in symbologies.cpp, apart from the rows, so that
// a test program can add a row of its own to them.)

#include <array>

#include "label/code128_symbology.h"
#include "label/code39_symbology.h"
#include "label/gs1_128_symbology.h"
#include "label/qr_symbology.h"
#include "label/symbology.h"

namespace sw {

std::span<const SymbologyRow> ProgramSymbologies() {
  static const std::array kRows{
      SymbologyRow{"code39", &Code39Symbology()},
      SymbologyRow{"code128", &Code128Symbology()},
      SymbologyRow{"gs1-128", &Gs1_128Symbology()},
      SymbologyRow{"qr", &QrSymbology()},
  };
  return kRows;
}

}  // namespace sw
