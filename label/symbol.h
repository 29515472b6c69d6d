#pragma once
// A label text encoded by a symbology, as every printer language takes it:
// its modules (a run of bars and spaces for a 1-D code, a square or
// rectangle of dark and light modules for a 2-D one), the readable line
// under it, and what a printer that draws symbols itself is told to draw
// the same symbol. Nothing here knows a printer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// One symbol character of a 1-D code: its bars and spaces left to right,
// a bar first, each as its width in modules. A printer draws a character
// as one piece (one graphics command on a dot-matrix printer), so a
// character ends where the next begins; gaps between characters belong to
// the character before them.
struct SymbolCharacter {
  std::vector<std::uint8_t> widths;

  bool operator==(const SymbolCharacter&) const = default;
};

// A 2-D code's modules, row by row from the top left, 1 for dark; quiet
// zone not included.
struct SymbolMatrix {
  int columns = 0;
  int rows = 0;
  std::vector<std::uint8_t> modules;

  bool Dark(int column, int row) const {
    return modules[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                   static_cast<std::size_t>(column)] != 0;
  }
  bool operator==(const SymbolMatrix&) const = default;
};

// The symbol families a printer language may have a command of its own
// for. A symbology of none of them is drawn from its modules alone.
enum class PrinterSymbol { kModulesOnly, kCode39, kCode128, kQr };

struct Symbol {
  // 1-D: the characters left to right, start and stop included. Empty for
  // a 2-D code.
  std::vector<SymbolCharacter> characters;
  // 2-D: the matrix; columns == 0 for a 1-D code.
  SymbolMatrix matrix;
  // Light modules a reader needs on either side (1-D) or all round (2-D).
  int quiet_modules = 0;

  // How many data characters the symbol carries (without start and stop):
  // the measure the label's margin goes by.
  std::size_t length = 0;
  // The line printed under the symbol, and how many character positions it
  // stands in from the symbol's left edge.
  std::string readable;
  std::size_t readable_indent = 0;

  // What a printer with a command of its own for the family is sent: for
  // Code 39 the characters between the stars, for Code 128 the symbol
  // characters' values (start, data, check; not the stop) one byte each,
  // for QR its error-correction letter and then the text.
  PrinterSymbol family = PrinterSymbol::kModulesOnly;
  std::string printer_data;

  bool IsMatrix() const { return matrix.columns > 0; }
  // The width of the characters in modules.
  int Modules() const;
};

inline int Symbol::Modules() const {
  int modules = 0;
  for (const SymbolCharacter& character : characters) {
    for (const std::uint8_t width : character.widths) modules += width;
  }
  return modules;
}

}  // namespace sw
