/*
 * Slices a 2-D symbol into head passes and gives each pass as bytes of pin bits, one module after
 * another from the left.
 */
#include "label/matrix_graphics.h"

#include <cassert>

namespace sw {

int MatrixPasses(const SymbolMatrix& matrix, const MatrixDots& dots) {
  const int rows = matrix.rows * dots.dot_rows;
  // Rounds up: 21 module rows of 3 dot rows make 63, and (63 + 7) / 8 gives 8 passes of 8 pins.
  return (rows + dots.pins - 1) / dots.pins;
}

std::string MatrixPassColumns(const SymbolMatrix& matrix, const MatrixDots& dots, int pass) {
  assert(dots.pins % 8 == 0 && dots.columns % dots.fired_every == 0);
  const int bytes = dots.BytesPerColumn();
  // One column of the pass for each module across: the pins that stand in
  // dark modules of the pass's rows.
  std::string columns;
  columns.reserve(static_cast<std::size_t>(matrix.columns * dots.columns * bytes));
  std::string dark(static_cast<std::size_t>(bytes), '\0');
  const std::string light(static_cast<std::size_t>(bytes), '\0');
  for (int module = 0; module < matrix.columns; ++module) {
    dark.assign(static_cast<std::size_t>(bytes), '\0');
    for (int pin = 0; pin < dots.pins; ++pin) {
      // With 8 pins and 3 dot rows a module, pin 1 of pass 1 is dot row 9, in module row 3.
      const int row = (pass * dots.pins + pin) / dots.dot_rows;
      if (row >= matrix.rows || !matrix.Dark(module, row)) continue;
      dark[static_cast<std::size_t>(pin / 8)] =
          static_cast<char>(static_cast<unsigned char>(dark[static_cast<std::size_t>(pin / 8)]) | (0x80U >> (pin % 8)));
    }
    // As columns is a multiple of fired_every, a module fired every other column ends on a blank
    // one, and the next module's first column does not fire beside it.
    for (int column = 0; column < dots.columns; ++column) columns += column % dots.fired_every == 0 ? dark : light;
  }
  return columns;
}

}  // namespace sw
