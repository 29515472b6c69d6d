#pragma once
// A symbology: how a label text becomes a symbol's modules and its
// readable line, which texts it takes, and how wide a symbol of so many
// characters is drawn. The label drawing and every printer language take
// the symbol (label/symbol.h), never a symbology's own encoder. A
// symbology is one file and one row of the table behind SymbologyNamed;
// its options are fields of the run's LabelSetup that only it reads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "label/symbol.h"

namespace sw {

struct LabelSetup;

// How a head draws the modules of a 1-D code: a module is a whole number
// of the head's dots, and a bar and a space gain (or lose) a few dots
// each, the allowance for the ink or heat that spreads a bar.
struct ModuleDots {
  int dots = 1;
  int bar_gain = 0;
  int space_gain = 0;

  int Bar(int modules) const { return modules * dots + bar_gain; }
  int Space(int modules) const { return modules * dots + space_gain; }
  // Element `index` of a character (even ones are bars) of `modules` modules.
  int Element(std::size_t index, int modules) const { return index % 2 == 0 ? Bar(modules) : Space(modules); }

  bool operator==(const ModuleDots&) const = default;
};

class Symbology {
 public:
  virtual ~Symbology() = default;

  // How a message calls it ("Code 39").
  virtual std::string_view Title() const = 0;
  // True when a label text may hold the byte (the entry field's filter).
  virtual bool TakesCharacter(std::uint8_t character, const LabelSetup& setup) const = 0;
  // Why the symbology cannot carry the text (as a sentence a refusal
  // quotes), or an empty string.
  virtual std::string Fault(std::string_view text, const LabelSetup& setup) const = 0;
  // How many symbol characters the text needs between start and stop:
  // what the fit of a label is counted in.
  virtual std::size_t Length(std::string_view text, const LabelSetup& setup) const = 0;
  // The most a symbol carries on any label.
  virtual std::size_t MaxLength(const LabelSetup& setup) const = 0;
  // The symbol of a text Fault has nothing against.
  virtual Symbol Encode(std::string_view text, const LabelSetup& setup) const = 0;

  // True for a 2-D code: its symbol is a matrix, whose fit the printer's
  // language measures against the label's width and height.
  virtual bool IsMatrix() const { return false; }

  // The light modules a reader needs on either side of a 1-D symbol.
  virtual int QuietModules() const = 0;
  // The width in dots of a 1-D symbol carrying `length` characters, quiet
  // zones not included.
  virtual std::int64_t WidthDots(std::size_t length, const ModuleDots& module) const = 0;
  // How a dot-matrix head with `columns_per_inch` graphics columns draws a
  // module.
  virtual ModuleDots DotMatrixModule(int columns_per_inch) const = 0;
  // Whether a dot-matrix label on the one-across 3.5 in stock refuses a
  // symbol wider than the label; when not, that stock holds MaxLength
  // characters (Code 39's 28, as it always has). Any other stock holds
  // every symbol to its label.
  virtual bool DotMatrixHeldToLabelWidth() const { return true; }
};

// The width in dots of a symbol's characters drawn at `module`, from its
// first bar to its last (a gap after the last character is quiet zone).
std::int64_t SymbolDots(const Symbol& symbol, const ModuleDots& module);

// The longest length (in the symbology's Length) whose symbol, with its
// quiet zones, fits `room` dots at `module`; at most its MaxLength.
std::size_t LongestFitting(const Symbology& symbology, const LabelSetup& setup, std::int64_t room,
                           const ModuleDots& module);

struct SymbologyRow {
  // As options, profiles and jobs name it: "code39".
  std::string_view name;
  const Symbology* symbology = nullptr;
};

// Every symbology a run may choose, the default first.
std::span<const SymbologyRow> Symbologies();
// The program's own rows, which Symbologies() gives.
std::span<const SymbologyRow> ProgramSymbologies();
// The symbology of a name; nullptr for a name that is none of them.
const Symbology* SymbologyNamed(std::string_view name);
// Its name in the table.
std::string_view NameOf(const Symbology& symbology);
// Every name, for messages and help: "code39, code128 or gs1-128".
std::string SymbologyNames();
// Code 39, every run's symbology unless it chooses another.
const Symbology& DefaultSymbology();

}  // namespace sw
