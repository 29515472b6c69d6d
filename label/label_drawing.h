#pragma once
// One barcode label laid out without a printer in mind: the name line, the
// Code 39 bars as a run of narrow and wide bars and spaces, and the
// human-readable line, each at its place on the label. A printer language
// (label/printer_language.h) turns a drawing into what its printer takes.
//
// Places are in drawing units of 1/1080 inch, measured from the label's
// top left corner: every step the printers move in falls on that grid (the
// 9-pin printer's 1/216 inch is 5 units, the 24-pin printer's 1/180 inch
// 6, a 120-dpi graphics column 9, a 360-dpi one 3, a character at 10 to
// the inch 108), so a language places each part exactly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label/code39_options.h"

namespace sw {

inline constexpr int kDrawingUnitsPerInch = 1080;

// A line of text; x is the left edge of its first character, y the top of
// the line. Characters are 1/10 inch wide.
struct DrawnText {
  std::string text;
  int x = 0;
  int y = 0;
};

inline constexpr int kCharacterWidth = kDrawingUnitsPerInch / 10;

enum class Code39Module : std::uint8_t { kNarrowBar, kWideBar, kNarrowSpace, kWideSpace };

inline constexpr bool IsBar(Code39Module module) {
  return module == Code39Module::kNarrowBar || module == Code39Module::kWideBar;
}

// How wide each module is drawn: a narrow bar 1/120 inch, a wide bar three
// of them, a narrow space two, a wide space four.
struct ModuleWidths {
  int narrow_bar = kDrawingUnitsPerInch / 120;
  int wide_bar = 3 * kDrawingUnitsPerInch / 120;
  int narrow_space = 2 * kDrawingUnitsPerInch / 120;
  int wide_space = 4 * kDrawingUnitsPerInch / 120;

  int Of(Code39Module module) const;
};

// Every symbol character is its nine elements and the narrow space that
// parts it from the next.
inline constexpr std::size_t kModulesPerCharacter = 10;

struct DrawnBars {
  // What the bars carry: the label text, and the same framed by the
  // start/stop character "*" as the modules draw it.
  std::string data;
  std::string symbol_text;
  // Left to right, kModulesPerCharacter for each character of symbol_text.
  std::vector<Code39Module> modules;
  ModuleWidths widths;
  // The left edge of the first bar, the top of the bars and how tall they are.
  int x = 0;
  int y = 0;
  int height = 0;

  // The width of the whole run of modules.
  int Width() const;
};

struct LabelDrawing {
  DrawnText name;
  DrawnBars bars;
  DrawnText readable;
};

// Where a label's parts lie. The name is centred in a line of 34 character
// positions on the label's top line; the bars start at the text's margin
// (LabelMargin) 32/216 inch down and are 100/216 inch tall; the readable
// line is at the same margin, indented to stand under the bars, 136/216
// inch down.
inline constexpr int kBarsTop = 32 * kDrawingUnitsPerInch / 216;
inline constexpr int kBarsHeight = 100 * kDrawingUnitsPerInch / 216;
inline constexpr int kReadableTop = 136 * kDrawingUnitsPerInch / 216;
static_assert(32 * kDrawingUnitsPerInch % 216 == 0 && 100 * kDrawingUnitsPerInch % 216 == 0 &&
              136 * kDrawingUnitsPerInch % 216 == 0);

// The spaces in front of the bars and of the human-readable line, chosen by
// the length of the label text (without its asterisks).
std::string LabelMargin(std::size_t text_length);

// The label for a name of up to 24 characters and a text that needs at
// most 28 Code 39 characters in the variant `code39` asks for. The symbol
// is encoded whole before anything is drawn; the margin goes by the
// characters the bars carry, and the readable line is the text as given.
LabelDrawing DrawLabel(std::string_view label_name, std::string_view text, const Code39Options& code39 = {});

}  // namespace sw
