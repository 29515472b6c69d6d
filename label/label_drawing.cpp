/*
 * Lays one label out in drawing units: DrawLabel has the setup's symbology encode the text, then
 * places the name, the bars and the readable line around the result.
 */
#include "label/label_drawing.h"

#include <array>

namespace sw {
namespace {

constexpr std::size_t kHeaderWidth = 34;

// The margin is 5 spaces and these extra ones for texts of 0 to 10
// characters; longer texts get the bare 5.
constexpr std::size_t kBaseMargin = 5;
// Index 4 holds 6, so a text of four characters starts after 11 spaces.
constexpr std::array<std::size_t, 11> kExtraMargin{0, 9, 8, 7, 6, 5, 4, 3, 3, 2, 1};

int Characters(std::size_t count) { return static_cast<int>(count) * kCharacterWidth; }

}  // namespace

std::string LabelMargin(std::size_t text_length) {
  const std::size_t extra = text_length < kExtraMargin.size() ? kExtraMargin[text_length] : 0;
  return std::string(kBaseMargin + extra, ' ');
}

LabelDrawing DrawLabel(std::string_view label_name, std::string_view text, const LabelSetup& setup) {
  const Symbology& symbology = *setup.symbology;
  Symbol symbol = symbology.Encode(text, setup);
  const std::size_t margin = LabelMargin(symbol.length).size();
  LabelDrawing drawing;

  // A name of 9 characters gets (34 - 9) / 2 = 12 positions; the test keeps the unsigned
  // subtraction from wrapping for a name longer than the line.
  const std::size_t indent = label_name.size() < kHeaderWidth ? (kHeaderWidth - label_name.size()) / 2 : 0;
  drawing.name = {std::string(label_name), Characters(indent), 0};

  // Has to come before symbol is moved into bars.
  drawing.readable = {symbol.readable, Characters(margin + symbol.readable_indent), kReadableTop};
  DrawnBars& bars = drawing.bars;
  bars.symbol = std::move(symbol);
  // Not owned: the symbology must outlive the drawing.
  bars.symbology = &symbology;
  bars.x = Characters(margin);
  bars.y = kBarsTop;
  bars.height = kBarsHeight;
  return drawing;
}

}  // namespace sw
