#include "label/tspl_language.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "label/code128.h"
#include "label/qr_code.h"
#include "label/stock_placement.h"
#include "label/tspl_status.h"
#include "label/tspl_text.h"
#include "label/tspl_tracker.h"
#include "label/zpl_format.h"
#include "label/zpl_qr.h"

namespace sw {
namespace {

const TsplStatusQuestion kStatus;

constexpr std::string_view kLineEnd = "\r\n";
// The gap (or black mark) between labels on gap and mark media: the stock
// gives the pitch only, so SIZE is the pitch less this, and SIZE and GAP
// together move the paper exactly one pitch.
constexpr std::int64_t kGapNm = 2 * kNanometresPerMillimetre;
// Text as tall as the dot-matrix printer's, 1/8 inch: the printer's font
// "3" (16 × 24 dots) at 203 dpi, "4" (24 × 32) at 300 dpi.
constexpr std::int64_t kTextHeightUnits = kDrawingUnitsPerInch / 8;
// DENSITY runs from 0 to 15.
constexpr int kDarkest = 15;

std::string Number(std::int64_t value) { return std::to_string(value); }

std::int64_t DotsFromDrawing(std::int64_t units, int dpi) {
  return (2 * units * dpi + kDrawingUnitsPerInch) / (2 * kDrawingUnitsPerInch);
}

// A length in millimetres as SIZE and GAP take it, to a micrometre.
std::string Millimetres(std::int64_t nanometres) {
  const std::int64_t micrometres = (nanometres + 500) / 1000;
  std::string text = Number(micrometres / 1000);
  std::int64_t fraction = micrometres % 1000;
  if (fraction != 0) {
    std::string digits = Number(1000 + fraction).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text + " mm";
}

std::string_view Font(int dpi) { return dpi >= 300 ? "\"4\"" : "\"3\""; }

std::string Line(std::string command) {
  command += kLineEnd;
  return command;
}

// Text centred in a block `width` dots wide from x, y.
std::string Block(int dpi, std::int64_t x, std::int64_t y, std::int64_t width, std::string_view text) {
  const std::int64_t height = DotsFromDrawing(kTextHeightUnits, dpi) + 2;
  return Line("BLOCK " + Number(x) + "," + Number(y) + "," + Number(width) + "," + Number(height) + "," +
              std::string(Font(dpi)) + ",0,1,1,0,2," + TsplString(text));
}

// Text from x, y to the right.
std::string Text(int dpi, std::int64_t x, std::int64_t y, std::string_view text) {
  return Line("TEXT " + Number(x) + "," + Number(y) + "," + std::string(Font(dpi)) + ",0,1,1," + TsplString(text));
}

// The characters of a data value in set A or B as BARCODE "128M" takes
// them; nothing for one it cannot carry inside a string (a control
// character, or "!", which starts its code set and function codes).
std::optional<std::string> Code128Character(Code128Set set, int value) {
  const int c = set == Code128Set::kA ? (value < 64 ? value + 32 : value - 64) : value + 32;
  if (c < 32 || c > 126 || c == '!') return std::nullopt;
  if (c == '"') return std::string(kTsplQuote);
  return std::string(1, static_cast<char>(c));
}

std::string Code(int value) { return "!" + Number(1000 + value).substr(1); }

// The symbol's values (start, data, check) as "128M" content: the start
// and every code set change and function as !nnn, set C in digit pairs,
// the rest as characters. Nothing where a value has no such form.
std::optional<std::string> Code128Content(const std::string& printer_data) {
  std::vector<int> values;
  for (const char c : printer_data) values.push_back(static_cast<unsigned char>(c));
  if (values.size() < 2) return std::nullopt;
  Code128Set set = StartSet(values.front());
  std::string content = Code(values.front());
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    const int value = values[i];
    if (set == Code128Set::kC && value < 100) {
      content += static_cast<char>('0' + value / 10);
      content += static_cast<char>('0' + value % 10);
      continue;
    }
    if (value >= kCode128Shift && value <= kCode128Fnc1) {
      content += Code(value);
      if (value == kCode128CodeC) set = Code128Set::kC;
      if (value == kCode128CodeB && set != Code128Set::kB) set = Code128Set::kB;
      if (value == kCode128CodeA && set != Code128Set::kA) set = Code128Set::kA;
      if (value == kCode128Shift) {
        const auto shifted = Code128Character(set == Code128Set::kA ? Code128Set::kB : Code128Set::kA, values[++i]);
        if (!shifted) return std::nullopt;
        content += *shifted;
      }
      continue;
    }
    const auto character = Code128Character(set, value);
    if (!character) return std::nullopt;
    content += *character;
  }
  return content;
}

// Every bar as a BAR of its width in whole dots.
std::string Bars(const Symbol& symbol, std::int64_t x, std::int64_t y, int module_dots, std::int64_t height) {
  std::string bars;
  for (const SymbolCharacter& character : symbol.characters) {
    for (std::size_t e = 0; e < character.widths.size(); ++e) {
      const std::int64_t width = std::int64_t{character.widths[e]} * module_dots;
      if (e % 2 == 0) bars += Line("BAR " + Number(x) + "," + Number(y) + "," + Number(width) + "," + Number(height));
      x += width;
    }
  }
  return bars;
}

// A 1-D symbol at x, y: the printer's own BARCODE, the readable line left
// out (the label prints its own), rotation 0, the narrow and wide module;
// its bars as BARs where the printer has no command that carries it.
std::string Symbol1D(const Symbol& symbol, std::int64_t x, std::int64_t y, const ZplModule& module,
                     std::int64_t height) {
  const std::string place = Number(x) + "," + Number(y) + ",";
  const std::string shape = "," + Number(height) + ",0,0," + Number(module.narrow_dots) + "," +
                            Number(module.wide_dots) + ",";
  switch (symbol.family) {
    case PrinterSymbol::kCode39:
      // "39S": plain Code 39, the check character (if any) the program's,
      // in the data.
      return Line("BARCODE " + place + "\"39S\"" + shape + TsplString(symbol.printer_data));
    case PrinterSymbol::kCode128:
      if (const std::optional<std::string> content = Code128Content(symbol.printer_data)) {
        return Line("BARCODE " + place + "\"128M\"" + shape + "\"" + *content + "\"");
      }
      break;
    case PrinterSymbol::kQr:
    case PrinterSymbol::kModulesOnly: break;
  }
  return Bars(symbol, x, y, module.narrow_dots, height);
}

std::string MatrixLabel(int dpi, const LabelStock& stock, std::int64_t x0, std::int64_t y0, const LabelDrawing& label) {
  const std::int64_t width = DotsFrom(stock.width_nm, dpi);
  std::string commands;
  if (!label.name.text.empty()) commands += Block(dpi, x0, y0, width, label.name.text);
  const Symbol& symbol = label.bars.symbol;
  const QrLabelGrid grid = ZplQrGrid(dpi);
  const std::optional<QrLabelPlaces> places =
      PlaceQrLabel(grid, stock, symbol.matrix.rows, symbol.matrix.rows, label.readable.text.size());
  if (!places || symbol.family != PrinterSymbol::kQr || symbol.printer_data.empty()) return commands;
  const char level = symbol.printer_data[0];
  // QRCODE x,y,level,cell,A (automatic mode),rotation,"data".
  commands += Line("QRCODE " + Number(x0 + places->symbol_x) + "," + Number(y0 + places->symbol_y) +
                   "," + std::string(1, level) + "," + Number(ZplQrModuleDots(dpi)) + ",A,0," +
                   TsplString(std::string_view(symbol.printer_data).substr(1)));
  if (places->readable) {
    commands += Text(dpi, x0 + places->symbol_x, y0 + places->readable_y, label.readable.text);
  }
  return commands;
}

std::string Label(int dpi, const LabelStock& stock, std::int64_t x0, std::int64_t y0, const LabelDrawing& label) {
  if (label.bars.symbol.IsMatrix()) return MatrixLabel(dpi, stock, x0, y0, label);
  const ZplModule module = ChooseZplModule(dpi);
  const std::int64_t width = DotsFrom(stock.width_nm, dpi);
  std::string commands;
  if (!label.name.text.empty()) {
    commands += Block(dpi, x0, y0 + DotsFromDrawing(label.name.y, dpi), width, label.name.text);
  }
  const DrawnBars& bars = label.bars;
  const std::int64_t symbol = SymbolDots(bars.symbol, ModuleDots{.dots = module.narrow_dots});
  const std::int64_t quiet = bars.symbol.quiet_modules * module.narrow_dots;
  std::int64_t bars_x = DotsFromDrawing(bars.x, dpi);
  if (bars_x + symbol + quiet > width) bars_x = std::max(quiet, (width - symbol) / 2);
  commands += Symbol1D(bars.symbol, x0 + bars_x, y0 + DotsFromDrawing(bars.y, dpi), module,
                       DotsFromDrawing(bars.height, dpi));
  if (!label.readable.text.empty()) {
    commands += Block(dpi, x0 + bars_x, y0 + DotsFromDrawing(label.readable.y, dpi), symbol, label.readable.text);
  }
  return commands;
}

// What every row's job starts with: the row's size and media, the
// printer's direction, and the image buffer cleared.
std::string RowHead(int dpi, const LabelSetup& setup) {
  static_cast<void>(dpi);
  const LabelStock& stock = setup.stock;
  const std::int64_t across = std::max(1, stock.across);
  const std::int64_t row_width = stock.left_nm + (across - 1) * ColumnPitchNm(stock) + stock.width_nm;
  const std::optional<ZplMedia::Tracking> tracking = setup.zpl_media.tracking;
  const bool spaced = tracking && *tracking != ZplMedia::Tracking::kContinuous;
  std::string head = Line("SIZE " + Millimetres(row_width) + "," + Millimetres(stock.pitch_nm - (spaced ? kGapNm : 0)));
  if (tracking) {
    switch (*tracking) {
      case ZplMedia::Tracking::kContinuous: head += Line("GAP 0,0"); break;
      case ZplMedia::Tracking::kGap: head += Line("GAP " + Millimetres(kGapNm) + ",0 mm"); break;
      case ZplMedia::Tracking::kMark: head += Line("BLINE " + Millimetres(kGapNm) + ",0 mm"); break;
    }
  }
  return head + Line("DIRECTION 0") + Line("CLS");
}

}  // namespace

PrinterWrites TsplLanguage::StartLabels(const LabelSetup& setup) const {
  std::string start;
  if (setup.zpl_media.darkness) start += Line("DENSITY " + Number(std::clamp(*setup.zpl_media.darkness, 0, kDarkest)));
  if (setup.zpl_media.speed) start += Line("SPEED " + Number(*setup.zpl_media.speed));
  if (start.empty()) return {};
  return {start};
}

PrinterWrites TsplLanguage::Row(const LabelSetup& setup, const LabelRow& row) const {
  const LabelStock& stock = setup.stock;
  std::string job = RowHead(dpi_, setup);
  const std::int64_t left = DotsFrom(stock.left_nm, dpi_);
  const std::int64_t top = DotsFrom(stock.top_nm, dpi_);
  const std::int64_t pitch = ColumnPitchNm(stock);
  for (std::size_t j = 0; j < row.labels.size(); ++j) {
    job += Label(dpi_, stock, left + DotsFrom(static_cast<std::int64_t>(j) * pitch, dpi_), top, row.labels[j]);
  }
  // The row prints at its last line, and only there.
  return {job, Line("PRINT 1,1")};
}

// Each label of the row framed, so that a user sees where the printer puts
// it.
PrinterWrites TsplLanguage::TestPatternRow(const LabelStock& stock, std::int64_t index) const {
  static_cast<void>(index);
  LabelSetup setup;
  setup.stock = stock;
  std::string job = RowHead(dpi_, setup);
  const std::int64_t width = DotsFrom(stock.width_nm, dpi_);
  const std::int64_t length = DotsFrom(stock.pitch_nm, dpi_);
  const std::int64_t line = std::max(2, dpi_ / 100);
  for (int j = 0; j < std::max(1, stock.across); ++j) {
    const std::int64_t x0 = DotsFrom(stock.left_nm + j * ColumnPitchNm(stock), dpi_);
    const std::int64_t y0 = DotsFrom(stock.top_nm, dpi_);
    job += Line("BOX " + Number(x0) + "," + Number(y0) + "," + Number(x0 + width - 1) + "," +
                Number(y0 + length - 1) + "," + Number(line));
  }
  return {job, Line("PRINT 1,1")};
}

std::optional<QrLabelGrid> TsplLanguage::QrGrid() const { return ZplQrGrid(dpi_); }

std::unique_ptr<CommandTracker> TsplLanguage::Tracker(const LabelStock& stock) const {
  static_cast<void>(stock);
  return std::make_unique<TsplTracker>();
}

const StatusQuestion* TsplLanguage::StatusAsked() const { return &kStatus; }

std::string TsplLanguage::MediaFault(const ZplMedia& media) const {
  const std::string kind = "a tspl-" + Number(dpi_) + " printer";
  if (media.method) return "method is not a setting of " + kind + " (it is set at the printer)";
  if (media.darkness && *media.darkness > kDarkest) return "darkness takes 0 to 15 on " + kind;
  return {};
}

}  // namespace sw
