/*
 * Encodes a text as a Code 39 symbol and places its parts on a label in drawing units. DrawLabel
 * takes the finished symbol, turns each pattern's columns into modules, and sets bars and readable
 * line from one shared margin, so the two stay aligned.
 */
#include "label/label_drawing.h"

#include <array>
#include <cassert>

#include "label/code39.h"

namespace sw {
namespace {

constexpr std::size_t kHeaderWidth = 34;

// The margin is 5 spaces and these extra ones for texts of 0 to 10
// characters; longer texts get the bare 5.
constexpr std::size_t kBaseMargin = 5;
// Indexed by text length: 7 characters get 5 + 3 = 8 spaces, while an empty text gets the bare 5.
constexpr std::array<std::size_t, 11> kExtraMargin{0, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1};

int Characters(std::size_t count) { return static_cast<int>(count) * kCharacterWidth; }

// The pattern's columns read back as its nine elements, and the gap.
void AppendModules(std::vector<Code39Module>& modules, const Code39Pattern& pattern) {
  std::size_t column = 0;
  while (column < pattern.size()) {
    const bool black = pattern[column] != 0;
    // Bars and spaces alternate within a pattern, so each run of one colour is one element: 3
    // black columns are a wide bar, 4 white ones a wide space.
    std::size_t run = 0;
    while (column < pattern.size() && (pattern[column] != 0) == black) ++column, ++run;
    if (black) {
      modules.push_back(run == WideBar.size() ? Code39Module::kWideBar : Code39Module::kNarrowBar);
    } else {
      modules.push_back(run == WideSpace.size() ? Code39Module::kWideSpace : Code39Module::kNarrowSpace);
    }
  }
  // The last character gets its gap too, so Width() includes it.
  modules.push_back(Code39Module::kNarrowSpace);
}

}  // namespace

int ModuleWidths::Of(Code39Module module) const {
  switch (module) {
    case Code39Module::kNarrowBar: return narrow_bar;
    case Code39Module::kWideBar: return wide_bar;
    case Code39Module::kNarrowSpace: return narrow_space;
    case Code39Module::kWideSpace: return wide_space;
  }
  return 0;
}

int DrawnBars::Width() const {
  int width = 0;
  for (const Code39Module module : modules) width += widths.Of(module);
  return width;
}

std::string LabelMargin(std::size_t text_length) {
  const std::size_t extra = text_length < kExtraMargin.size() ? kExtraMargin[text_length] : 0;
  return std::string(kBaseMargin + extra, ' ');
}

LabelDrawing DrawLabel(std::string_view label_name, std::string_view text, const Code39Options& code39) {
  const Code39Symbol symbol = EncodeCode39(text, code39);
  // The framing asterisks don't count: "abc" in full ASCII is carried as 6 characters, giving 5 +
  // 4 = 9 spaces.
  const std::size_t margin = LabelMargin(symbol.SymbolText.size() - 2).size();
  LabelDrawing drawing;

  // The test keeps the unsigned subtraction from wrapping for names of 34 or more. A name of 9
  // gets 25 / 2 = 12 spaces, the odd one falling to its right.
  const std::size_t indent = label_name.size() < kHeaderWidth ? (kHeaderWidth - label_name.size()) / 2 : 0;
  drawing.name = {std::string(label_name), Characters(indent), 0};

  DrawnBars& bars = drawing.bars;
  bars.data = symbol.SymbolText.substr(1, symbol.SymbolText.size() - 2);
  bars.symbol_text = symbol.SymbolText;
  bars.modules.reserve(symbol.SymbolText.size() * kModulesPerCharacter);
  for (std::size_t k = 0; k < symbol.SymbolText.size(); ++k) AppendModules(bars.modules, symbol.Patterns[k]);
  assert(bars.modules.size() == symbol.SymbolText.size() * kModulesPerCharacter);
  bars.x = Characters(margin);
  bars.y = kBarsTop;
  bars.height = kBarsHeight;

  drawing.readable = {symbol.ReadableText, Characters(margin + symbol.ReadableIndent.size()), kReadableTop};
  return drawing;
}

}  // namespace sw
