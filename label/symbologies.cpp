// The table every mode asks: the program's own rows. A test program that
// adds a symbology of its own links its own Symbologies() in place of this
// file, with its rows and the program's.

#include "label/symbology.h"

namespace sw {

std::span<const SymbologyRow> Symbologies() { return ProgramSymbologies(); }

}  // namespace sw
