#pragma once
// A 2-D symbol's modules as a dot-matrix printer's bit-image graphics:
// every module a block of whole graphics columns and whole dot rows, so
// that it comes out square and every module the same size, the symbol
// printed in passes of the head from the top down.

#include <string>

#include "label/symbol.h"

namespace sw {

// How a head draws one module.
struct MatrixDots {
  // Graphics columns a module is wide and dot rows it is tall.
  int columns = 1;
  int dot_rows = 1;
  // The dot rows one pass fires: the head's pins, a multiple of 8.
  int pins = 8;
  // 1 fires every column of a dark module; 2 every other one from its left
  // edge, for a graphics mode that never fires a pin in two columns side
  // by side.
  int fired_every = 1;
  // Steps below a pass that the same pass is struck again, to fill the
  // gaps between dot rows further apart than a dot is wide; 0 strikes once.
  int restrike_steps = 0;

  // Bytes a column takes: one for each 8 pins, the first the top 8.
  int BytesPerColumn() const { return pins / 8; }
};

// How many passes cover the symbol's modules.
int MatrixPasses(const SymbolMatrix& matrix, const MatrixDots& dots);

// The graphics columns of pass `pass` (its top pin on dot row pass × pins
// of the symbol), left to right, matrix.columns × dots.columns of them, each
// dots.BytesPerColumn() bytes with the top pin in the first byte's top bit.
// Pins below the symbol's last module row fire nothing.
std::string MatrixPassColumns(const SymbolMatrix& matrix, const MatrixDots& dots, int pass);

}  // namespace sw
