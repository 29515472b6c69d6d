// The symbology table of this test program: the program's rows and one
// more, the stub's, as a new symbology would be added.

#include <vector>

#include "label/symbology.h"
#include "stub_symbology.h"

namespace sw {

std::span<const SymbologyRow> Symbologies() {
  static const std::vector<SymbologyRow> rows = [] {
    std::vector<SymbologyRow> with_stub(ProgramSymbologies().begin(), ProgramSymbologies().end());
    with_stub.push_back({"stub", &StubSymbology()});
    return with_stub;
  }();
  return rows;
}

}  // namespace sw
