#include "label/qr_label_layout.h"

#include <algorithm>

#include "label/qr_code.h"
#include "label/stock_placement.h"

namespace sw {
namespace {

// The symbol starts half an inch in, where the bars of a long Code 39
// text start, unless that leaves no room for its quiet zone on the right.
constexpr int kSymbolIndentTenths = 5;

int RoundUp(int value, int step) { return (value + step - 1) / step * step; }
int RoundDown(int value, int step) { return value / step * step; }

int Floor(std::int64_t nm, int per_inch) { return static_cast<int>(nm * per_inch / kNanometresPerInch); }

std::int64_t Nanometres(std::int64_t units, int per_inch) {
  return (units * kNanometresPerInch + per_inch - 1) / per_inch;
}

// The room on one label: its width, and its height below the top offset.
struct Room {
  int across = 0;
  int down = 0;
};

Room RoomOf(const QrLabelGrid& grid, const LabelStock& stock) {
  return {Floor(stock.width_nm, grid.across_per_inch), Floor(stock.pitch_nm - stock.top_nm, grid.down_per_inch)};
}

int QuietAcross(const QrLabelGrid& grid) { return RoundUp(kQrQuietModules * grid.module_across, grid.place_across); }
int QuietDown(const QrLabelGrid& grid) { return kQrQuietModules * grid.module_down; }
int SymbolTop(const QrLabelGrid& grid) { return grid.text_height + QuietDown(grid); }

// The label a symbol needs: its quiet zone on the left on the grid, the
// symbol, the quiet zone on the right; the name line, the quiet zone, the
// symbol and the quiet zone under it.
Room Needed(const QrLabelGrid& grid, int modules) {
  return {QuietAcross(grid) + modules * grid.module_across + kQrQuietModules * grid.module_across,
          SymbolTop(grid) + modules * grid.module_down + QuietDown(grid)};
}

}  // namespace

std::optional<QrLabelPlaces> PlaceQrLabel(const QrLabelGrid& grid, const LabelStock& stock, int modules,
                                          int row_modules, std::size_t readable_characters) {
  const Room room = RoomOf(grid, stock);
  const Room needed = Needed(grid, std::max(modules, row_modules));
  if (needed.across > room.across || needed.down > room.down) return std::nullopt;

  QrLabelPlaces places;
  const int symbol = modules * grid.module_across;
  const int right_quiet = kQrQuietModules * grid.module_across;
  const int indent = kSymbolIndentTenths * grid.across_per_inch / 10;
  places.symbol_x = std::max(QuietAcross(grid), RoundDown(std::min(indent, room.across - symbol - right_quiet),
                                                          grid.place_across));
  places.symbol_y = SymbolTop(grid);
  places.readable_y = needed.down;
  const auto readable_width = static_cast<std::int64_t>(readable_characters) * grid.character_width;
  places.readable = readable_characters > 0 && places.readable_y + grid.text_height <= room.down &&
                    places.symbol_x + readable_width <= room.across;
  places.bottom = places.readable ? places.readable_y + grid.text_height : needed.down;
  return places;
}

int LargestQrModules(const QrLabelGrid& grid, const LabelStock& stock) {
  int largest = 0;
  // Versions 1 to 40: 21 to 177 modules, 4 more each.
  for (int modules = 21; modules <= 177 && QrFitFault(grid, stock, modules).empty(); modules += 4) largest = modules;
  return largest;
}

std::string QrFitFault(const QrLabelGrid& grid, const LabelStock& stock, int modules) {
  const Room room = RoomOf(grid, stock);
  const Room needed = Needed(grid, modules);
  if (needed.across <= room.across && needed.down <= room.down) return {};
  return "its QR code, version " + std::to_string(QrVersionOf(modules)) + ", " + std::to_string(modules) +
         " modules a side, needs a label " + InchesText(Nanometres(needed.across, grid.across_per_inch)) +
         " wide and " + InchesText(Nanometres(needed.down, grid.down_per_inch)) + " tall; the label is " +
         InchesText(stock.width_nm) + " wide and " + InchesText(stock.pitch_nm - stock.top_nm) + " tall" +
         (stock.top_nm > 0 ? " below its top offset" : "");
}

}  // namespace sw
