#pragma once
// GS1-128: Code 128 carrying GS1 element strings. The label text gives
// every application identifier in parentheses (label/gs1_element_string.h);
// the symbol starts with FNC 1 and ends every variable-length field but
// the last with FNC 1, and the readable line shows the parentheses.

#include "label/symbology.h"

namespace sw {

const Symbology& Gs1_128Symbology();

}  // namespace sw
