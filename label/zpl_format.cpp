#include "label/zpl_format.h"

#include <algorithm>

#include "label/stock_placement.h"
#include "label/qr_code.h"
#include "label/zpl_qr.h"
#include "label/zpl_code128.h"

namespace sw {
namespace {

// Text as tall as the dot-matrix printer's: 1/8 inch.
constexpr std::int64_t kTextHeightUnits = kDrawingUnitsPerInch / 8;
// 0.19 mm, the narrowest module a scanner of the stockroom reads well, in
// nanometres.
constexpr std::int64_t kNarrowestModuleNm = 190'000;

// Doubling both terms adds the half dot in whole numbers; halves go up, for lengths of zero or
// more. 1/8 inch is 25.375 dots at 203 dpi, giving 25, and 37.5 at 300, giving 38.
std::int64_t DotsFromUnits(std::int64_t units, std::int64_t per_inch, int dpi) {
  return (2 * units * dpi + per_inch) / (2 * per_inch);
}

std::int64_t DotsFromDrawing(std::int64_t units, int dpi) { return DotsFromUnits(units, kDrawingUnitsPerInch, dpi); }

std::string Number(std::int64_t value) { return std::to_string(value); }

void AddTextField(std::string& format, std::int64_t x, std::int64_t y, std::int64_t block_width, int dpi,
                  std::string_view text, char justification = 'C') {
  const std::string height = Number(DotsFromDrawing(kTextHeightUnits, dpi));
  format += "^FO" + Number(x) + "," + Number(y) + "^A0N," + height + "," + height;
  format += "^FB" + Number(block_width) + ",1,0," + justification + ",0";
  format += "^FH^FD" + ZplFieldText(text) + "^FS";
}

// A 1-D symbol's bars as boxes (^GB), each its width in whole dots, for a
// symbology the printer has no command of its own for.
void AddModuleBoxes(std::string& format, const Symbol& symbol, std::int64_t x, std::int64_t y, int module_dots,
                    std::int64_t height) {
  for (const SymbolCharacter& character : symbol.characters) {
    for (std::size_t e = 0; e < character.widths.size(); ++e) {
      const std::int64_t width = std::int64_t{character.widths[e]} * module_dots;
      if (e % 2 == 0) {
        format += "^FO" + Number(x) + "," + Number(y) + "^GB" + Number(width) + "," + Number(height) + "," +
                  Number(width) + "^FS";
      }
      x += width;
    }
  }
}

// The symbol with its top left corner at x, y: the printer's own command
// where it has one for the family, else every bar as a box.
void AddSymbol(std::string& format, const Symbol& symbol, std::int64_t x, std::int64_t y, const ZplModule& module,
               std::int64_t height) {
  switch (symbol.family) {
    case PrinterSymbol::kCode39:
      format += "^FO" + Number(x) + "," + Number(y);
      format += "^BY" + Number(module.narrow_dots) + "," + Number(module.ratio_tenths / 10) + "." +
                Number(module.ratio_tenths % 10) + "," + Number(height);
      format += "^B3N,N," + Number(height) + ",N,N^FD" + symbol.printer_data + "^FS";
      return;
    case PrinterSymbol::kCode128:
      format += ZplCode128Field(x, y, module.narrow_dots, height, symbol);
      return;
    case PrinterSymbol::kQr:
    case PrinterSymbol::kModulesOnly: break;
  }
  AddModuleBoxes(format, symbol, x, y, module.narrow_dots, height);
}

// A label of a 2-D symbol: the name centred across the label, the printer's
// own QR command where the grid places the symbol (the label fits it:
// QrFitFault has nothing against it), the readable line at the symbol's
// left edge where it fits.
void AddMatrixLabel(std::string& format, int dpi, const LabelStock& stock, std::int64_t x0, const LabelDrawing& label) {
  const std::int64_t width = DotsFrom(stock.width_nm, dpi);
  if (!label.name.text.empty()) AddTextField(format, x0, 0, width, dpi, label.name.text);
  const Symbol& symbol = label.bars.symbol;
  const QrLabelGrid grid = ZplQrGrid(dpi);
  const std::optional<QrLabelPlaces> places =
      PlaceQrLabel(grid, stock, symbol.matrix.rows, symbol.matrix.rows, label.readable.text.size());
  const std::optional<QrLevel> level = ParseQrLevel(symbol.printer_data.substr(0, 1));
  if (!places || !level || symbol.family != PrinterSymbol::kQr) return;
  format += ZplQrField(x0 + places->symbol_x, places->symbol_y, grid.module_across, *level,
                       std::string_view(symbol.printer_data).substr(1));
  if (places->readable) {
    AddTextField(format, x0 + places->symbol_x, places->readable_y, width - places->symbol_x, dpi,
                 label.readable.text, 'L');
  }
}

void AddLabel(std::string& format, int dpi, const LabelStock& stock, std::int64_t x0, const LabelDrawing& label) {
  if (label.bars.symbol.IsMatrix()) return AddMatrixLabel(format, dpi, stock, x0, label);
  const ZplModule module = ChooseZplModule(dpi);
  const std::int64_t width = DotsFrom(stock.width_nm, dpi);
  if (!label.name.text.empty()) {
    AddTextField(format, x0, DotsFromDrawing(label.name.y, dpi), width, dpi, label.name.text);
  }

  const DrawnBars& bars = label.bars;
  const ModuleDots dots{.dots = module.narrow_dots};
  const std::int64_t symbol = SymbolDots(bars.symbol, dots);
  const std::int64_t quiet = bars.symbol.quiet_modules * module.narrow_dots;
  std::int64_t bars_x = DotsFromDrawing(bars.x, dpi);
  if (bars_x + symbol + quiet > width) bars_x = std::max(quiet, (width - symbol) / 2);

  const std::int64_t bars_height = DotsFromDrawing(bars.height, dpi);
  AddSymbol(format, bars.symbol, x0 + bars_x, DotsFromDrawing(bars.y, dpi), module, bars_height);

  AddTextField(format, x0 + bars_x, DotsFromDrawing(label.readable.y, dpi), symbol, dpi, label.readable.text);
}

// The start of a row's format: the width the row takes, the length of this
// row (so that rows k of a continuous roll start at k × pitch to the dot),
// and where the stock's first label stands.
std::string RowHead(int dpi, const LabelStock& stock, std::int64_t row) {
  const std::int64_t across = std::max(1, stock.across);
  const std::int64_t row_width = (across - 1) * ColumnPitchNm(stock) + stock.width_nm;
  // The difference of two rounded edges keeps the sum exact: at 203 dpi a 1.5 in pitch is 304.5
  // dots, so rows 0 and 1 are 305 and 304 long, 609 together.
  const std::int64_t length = DotsFrom((row + 1) * stock.pitch_nm, dpi) - DotsFrom(row * stock.pitch_nm, dpi);
  std::string format = "^XA^PW" + Number(DotsFrom(stock.left_nm + row_width, dpi));
  format += "^LL" + Number(length);
  format += "^LH" + Number(DotsFrom(stock.left_nm, dpi)) + "," + Number(DotsFrom(stock.top_nm, dpi));
  return format;
}

}  // namespace

ZplModule ChooseZplModule(int dpi) {
  const std::int64_t per_dot_scaled = kNanometresPerInch;  // nanometres × dpi per dot
  // Rounds up, so the module is never below the limit: 1.52 dots at 203 dpi become 2, 2.24 at 300
  // become 3, and 4.49 at 600 become 5.
  const auto narrow =
      static_cast<int>((kNarrowestModuleNm * dpi + per_dot_scaled - 1) / per_dot_scaled);
  // Three times the narrow module is always whole dots, and the widest
  // ratio reads best.
  return ZplModule{.narrow_dots = narrow, .wide_dots = 3 * narrow, .ratio_tenths = 30};
}

std::int64_t DotsFrom(std::int64_t nanometres, int dpi) {
  return DotsFromUnits(nanometres, kNanometresPerInch, dpi);
}

std::size_t LongestZplText(const LabelSetup& setup, int dpi) {
  const ModuleDots module{.dots = ChooseZplModule(dpi).narrow_dots};
  return LongestFitting(*setup.symbology, setup, DotsFrom(setup.stock.width_nm, dpi), module);
}

QrLabelGrid ZplQrGrid(int dpi) {
  const int module = ZplQrModuleDots(dpi);
  return {.across_per_inch = dpi,
          .down_per_inch = dpi,
          .module_across = module,
          .module_down = module,
          .place_across = 1,
          .text_height = static_cast<int>(DotsFromDrawing(kTextHeightUnits, dpi)),
          .character_width = (dpi + 9) / 10};
}

std::int64_t ZplLabelDots(int dpi) { return DotsFromDrawing(kReadableTop + kTextHeightUnits, dpi); }

std::string ZplRowFormat(int dpi, const LabelStock& stock, std::int64_t row, const std::vector<LabelDrawing>& labels) {
  std::string format = RowHead(dpi, stock, row);
  const std::int64_t pitch = ColumnPitchNm(stock);
  for (std::size_t j = 0; j < labels.size(); ++j) {
    AddLabel(format, dpi, stock, DotsFrom(static_cast<std::int64_t>(j) * pitch, dpi), labels[j]);
  }
  return format + "^XZ";
}

std::string ZplJobStart(const ZplMedia& media) {
  std::string start;
  if (media.darkness) {
    const int darkness = std::clamp(*media.darkness, 0, 30);
    // ~SD takes two digits, so 5 goes out as ~SD05.
    start += "~SD" + std::string(darkness < 10 ? "0" : "") + Number(darkness);
  }
  std::string settings;
  if (media.tracking) {
    switch (*media.tracking) {
      case ZplMedia::Tracking::kContinuous: settings += "^MNN"; break;
      case ZplMedia::Tracking::kGap: settings += "^MNY"; break;
      case ZplMedia::Tracking::kMark: settings += "^MNM"; break;
    }
  }
  if (media.method) settings += *media.method == ZplMedia::Method::kDirect ? "^MTD" : "^MTT";
  if (media.speed) settings += "^PR" + Number(*media.speed);
  // Without settings no empty format is added, so StartLabels can tell that there is nothing to
  // send.
  if (!settings.empty()) start += "^XA" + settings + "^XZ";
  return start;
}

std::string ZplTestPatternFormat(int dpi, const LabelStock& stock, std::int64_t row) {
  std::string format = RowHead(dpi, stock, row);
  const std::int64_t width = DotsFrom(stock.width_nm, dpi);
  // The same difference as in RowHead, so the frame is as tall as the row's format is long.
  const std::int64_t length = DotsFrom((row + 1) * stock.pitch_nm, dpi) - DotsFrom(row * stock.pitch_nm, dpi);
  const std::int64_t line = std::max<std::int64_t>(2, dpi / 100);
  for (int j = 0; j < std::max(1, stock.across); ++j) {
    const std::int64_t x0 = DotsFrom(j * ColumnPitchNm(stock), dpi);
    format += "^FO" + Number(x0) + ",0^GB" + Number(width) + "," + Number(length) + "," + Number(line) + "^FS";
    format += "^FO" + Number(x0) + ",0^GD" + Number(width) + "," + Number(length) + "," + Number(line) + ",B,L^FS";
    format += "^FO" + Number(x0) + ",0^GD" + Number(width) + "," + Number(length) + "," + Number(line) + ",B,R^FS";
  }
  return format + "^XZ";
}

std::string_view ZplHarmlessSecondLetter(std::string_view begun) {
  // The first letter of a command the program sends, and the second that
  // makes it one that changes nothing the next job does not set again.
  static constexpr std::string_view kHarmless[][2] = {
      {"^X", "B"}, {"^F", "S"}, {"^A", "0"}, {"^B", "Y"}, {"^G", "B"}, {"^L", "H"},
      {"^P", "W"}, {"^M", "N"}, {"~S", "D"}, {"~J", "X"}, {"~H", "S"},
  };
  for (const auto& entry : kHarmless) {
    if (entry[0] == begun) return entry[1];
  }
  return "S";
}

std::string ZplFieldText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F && c != '^' && c != '~' && c != '_') {
      out += c;
    } else {
      out += '_';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace sw
