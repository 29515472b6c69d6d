#pragma once
// Code 39 as a symbology: the 43 data characters (every ASCII character
// with full ASCII) between the start/stop stars, with the modulo-43 check
// character when the run asks for it. Its encoder is label/code39.h.

#include "label/symbology.h"

namespace sw {

const Symbology& Code39Symbology();

}  // namespace sw
