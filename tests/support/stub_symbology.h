#pragma once
// A symbology that exists only in the tests: digits and capitals (a letter
// counts as its place in the alphabet modulo 10), each one symbol
// character of a bar of one module and a space of 1 + the digit modules,
// between a start {2, 1} and a stop {2}. No printer has a command for it,
// so every language draws it from its modules alone; a head draws a module
// as 1/60 inch, a bar one dot narrower and a space one dot wider.

#include "label/symbology.h"

namespace sw {

const Symbology& StubSymbology();

}  // namespace sw
