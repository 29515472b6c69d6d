/*
 * Measures 1-D symbols in printer dots and looks symbologies up by name or object. The lookups and
 * the name list read Symbologies(), so a new row reaches them all; the default bypasses that
 * table.
 */
#include "label/symbology.h"

#include "label/code39_symbology.h"

namespace sw {

std::int64_t SymbolDots(const Symbol& symbol, const ModuleDots& module) {
  std::int64_t dots = 0;
  for (std::size_t c = 0; c < symbol.characters.size(); ++c) {
    const std::vector<std::uint8_t>& widths = symbol.characters[c].widths;
    for (std::size_t e = 0; e < widths.size(); ++e) {
      // Odd indexes are spaces: a last character of ten widths loses the gap at index 9, while one
      // ending in a bar at index 8 counts whole.
      const bool trailing_gap = c + 1 == symbol.characters.size() && e + 1 == widths.size() && e % 2 == 1;
      if (!trailing_gap) dots += module.Element(e, widths[e]);
    }
  }
  return dots;
}

std::size_t LongestFitting(const Symbology& symbology, const LabelSetup& setup, std::int64_t room,
                           const ModuleDots& module) {
  const std::size_t most = symbology.MaxLength(setup);
  // Quiet zones carry no bar or space gain: 10 modules at 2 dots take 40 dots off. Too little room
  // gives 0.
  room -= 2 * std::int64_t{symbology.QuietModules()} * module.dots;
  std::size_t longest = 0;
  while (longest < most && symbology.WidthDots(longest + 1, module) <= room) ++longest;
  return longest;
}

const Symbology* SymbologyNamed(std::string_view name) {
  for (const SymbologyRow& row : Symbologies()) {
    if (row.name == name) return row.symbology;
  }
  return nullptr;
}

std::string_view NameOf(const Symbology& symbology) {
  for (const SymbologyRow& row : Symbologies()) {
    // Matched by address, so another object of the same class gets an empty name.
    if (row.symbology == &symbology) return row.name;
  }
  return {};
}

std::string SymbologyNames() {
  const std::span<const SymbologyRow> rows = Symbologies();
  std::string names;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) names += i + 1 == rows.size() ? " or " : ", ";
    names += rows[i].name;
  }
  return names;
}

const Symbology& DefaultSymbology() { return Code39Symbology(); }

}  // namespace sw
