#include "label/epl_format.h"

#include <algorithm>

#include "label/code128.h"
#include "label/stock_placement.h"
#include "label/zpl_format.h"

namespace sw {
namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

std::int64_t DotsFromDrawing(std::int64_t units, int dpi) {
  return (2 * units * dpi + kDrawingUnitsPerInch) / (2 * kDrawingUnitsPerInch);
}

void Line(std::string& form, std::string_view command) {
  form += command;
  form += kEplLineEnd;
}

// Text in the label font, its left edge at x.
void AddText(std::string& form, std::int64_t x, std::int64_t y, std::string_view text) {
  Line(form, "A" + Number(x) + "," + Number(y) + ",0," + Number(kEplFont) + ",1,1,N," + EplQuoted(text));
}

// Text centred in a block `width` dots wide from x.
void AddCentredText(std::string& form, std::int64_t x, std::int64_t y, std::int64_t width, std::string_view text) {
  const auto text_width = static_cast<std::int64_t>(text.size()) * kEplFontWidth;
  AddText(form, x + std::max<std::int64_t>(0, (width - text_width) / 2), y, text);
}

// A 1-D symbol's bars as black boxes, each its width in whole dots.
void AddModuleBoxes(std::string& form, const Symbol& symbol, std::int64_t x, std::int64_t y, int module_dots,
                    std::int64_t height) {
  for (const SymbolCharacter& character : symbol.characters) {
    for (std::size_t e = 0; e < character.widths.size(); ++e) {
      const std::int64_t width = std::int64_t{character.widths[e]} * module_dots;
      if (e % 2 == 0) Line(form, "LO" + Number(x) + "," + Number(y) + "," + Number(width) + "," + Number(height));
      x += width;
    }
  }
}

// The data characters of a Code 128 symbol the printer's own command draws
// exactly as the program chose them: one code set throughout (B's 1A, 1B
// or 1C), no shift, no FNC 1, and in A or B no control character (which no
// quoted string carries). The printer adds the same check character.
bool Code128InOneSet(const Symbol& symbol, std::string& type, std::string& data) {
  const std::string& values = symbol.printer_data;
  if (values.size() < 2) return false;
  const Code128Set set = StartSet(static_cast<unsigned char>(values.front()));
  type = set == Code128Set::kA ? "1A" : set == Code128Set::kB ? "1B" : "1C";
  data.clear();
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    const int value = static_cast<unsigned char>(values[i]);
    if (set == Code128Set::kC) {
      if (value >= 100) return false;
      data += static_cast<char>('0' + value / 10);
      data += static_cast<char>('0' + value % 10);
      continue;
    }
    // 0 to 63 are the printable characters from space in both sets; set
    // B's 64 to 94 the lower case ones. 95 and up are DEL, controls and
    // the switches.
    if (value < 64 || (set == Code128Set::kB && value < 95)) {
      data += static_cast<char>(value + 32);
    } else {
      return false;
    }
  }
  return true;
}

void AddSymbol(std::string& form, const Symbol& symbol, std::int64_t x, std::int64_t y, const ZplModule& module,
               std::int64_t height) {
  const std::string at = Number(x) + "," + Number(y) + ",0,";
  const std::string sizes = "," + Number(module.narrow_dots) + "," + Number(module.wide_dots) + "," + Number(height);
  std::string type;
  std::string data;
  switch (symbol.family) {
    case PrinterSymbol::kCode39:
      // The program's own characters, its check character among them
      // where it has one, so the printer adds none.
      Line(form, "B" + at + "3" + sizes + ",N," + EplQuoted(symbol.printer_data));
      return;
    case PrinterSymbol::kCode128:
      if (Code128InOneSet(symbol, type, data)) {
        Line(form, "B" + at + type + "," + Number(module.narrow_dots) + "," + Number(module.narrow_dots) + "," +
                       Number(height) + ",N," + EplQuoted(data));
        return;
      }
      break;
    case PrinterSymbol::kQr:
    case PrinterSymbol::kModulesOnly: break;
  }
  AddModuleBoxes(form, symbol, x, y, module.narrow_dots, height);
}

void AddLabel(std::string& form, int dpi, const LabelStock& stock, std::int64_t x0, std::int64_t y0,
              const LabelDrawing& label) {
  const ZplModule module = ChooseZplModule(dpi);
  const std::int64_t width = DotsFrom(stock.width_nm, dpi);
  if (!label.name.text.empty()) AddCentredText(form, x0, y0 + DotsFromDrawing(label.name.y, dpi), width, label.name.text);

  const DrawnBars& bars = label.bars;
  const std::int64_t symbol = SymbolDots(bars.symbol, ModuleDots{.dots = module.narrow_dots});
  const std::int64_t quiet = bars.symbol.quiet_modules * module.narrow_dots;
  std::int64_t bars_x = DotsFromDrawing(bars.x, dpi);
  if (bars_x + symbol + quiet > width) bars_x = std::max(quiet, (width - symbol) / 2);
  AddSymbol(form, bars.symbol, x0 + bars_x, y0 + DotsFromDrawing(bars.y, dpi), module, DotsFromDrawing(bars.height, dpi));
  AddCentredText(form, x0 + bars_x, y0 + DotsFromDrawing(label.readable.y, dpi), symbol, label.readable.text);
}

// N, the row's width and its length: on continuous stock each row's
// length is worked out from the exact pitch so that rows do not drift; on
// die-cut and marked stock (the default) the label's length without its
// gap or mark, the printer finding each label's top itself.
std::string FormHead(int dpi, const LabelStock& stock, std::int64_t row, const ZplMedia& media) {
  const std::int64_t across = std::max(1, stock.across);
  const std::int64_t row_width = (across - 1) * ColumnPitchNm(stock) + stock.width_nm;
  const std::int64_t length = DotsFrom((row + 1) * stock.pitch_nm, dpi) - DotsFrom(row * stock.pitch_nm, dpi);
  std::string form;
  Line(form, "N");
  Line(form, "q" + Number(DotsFrom(stock.left_nm + row_width, dpi)));
  const ZplMedia::Tracking tracking = media.tracking.value_or(ZplMedia::Tracking::kGap);
  // The printer finds each die-cut label's top by its gap or mark itself.
  const std::int64_t printed = std::max<std::int64_t>(1, DotsFrom(stock.pitch_nm, dpi) - kEplGapDots);
  switch (tracking) {
    case ZplMedia::Tracking::kContinuous: Line(form, "Q" + Number(length) + ",0"); break;
    case ZplMedia::Tracking::kGap: Line(form, "Q" + Number(printed) + "," + Number(kEplGapDots)); break;
    case ZplMedia::Tracking::kMark: Line(form, "Q" + Number(printed) + ",B" + Number(kEplGapDots)); break;
  }
  return form;
}

}  // namespace

std::string EplRowForm(int dpi, const LabelStock& stock, std::int64_t row, const std::vector<LabelDrawing>& labels,
                       const ZplMedia& media) {
  std::string form = FormHead(dpi, stock, row, media);
  const std::int64_t left = DotsFrom(stock.left_nm, dpi);
  const std::int64_t top = DotsFrom(stock.top_nm, dpi);
  for (std::size_t j = 0; j < labels.size(); ++j) {
    AddLabel(form, dpi, stock, left + DotsFrom(static_cast<std::int64_t>(j) * ColumnPitchNm(stock), dpi), top,
             labels[j]);
  }
  Line(form, "P1");
  return form;
}

std::string EplTestPatternForm(int dpi, const LabelStock& stock, std::int64_t row, const ZplMedia& media) {
  std::string form = FormHead(dpi, stock, row, media);
  const std::int64_t width = DotsFrom(stock.width_nm, dpi);
  const std::int64_t length = DotsFrom((row + 1) * stock.pitch_nm, dpi) - DotsFrom(row * stock.pitch_nm, dpi) -
                              (media.tracking == ZplMedia::Tracking::kContinuous ? 0 : kEplGapDots);
  const std::int64_t line = std::max<std::int64_t>(2, dpi / 100);
  const std::int64_t left = DotsFrom(stock.left_nm, dpi);
  const std::int64_t top = DotsFrom(stock.top_nm, dpi);
  for (int j = 0; j < std::max(1, stock.across); ++j) {
    const std::int64_t x0 = left + DotsFrom(j * ColumnPitchNm(stock), dpi);
    const std::int64_t x1 = x0 + width - 1;
    const std::int64_t y1 = top + length - 1;
    Line(form, "X" + Number(x0) + "," + Number(top) + "," + Number(line) + "," + Number(x1) + "," + Number(y1));
    Line(form, "LS" + Number(x0) + "," + Number(top) + "," + Number(line) + "," + Number(x1) + "," + Number(y1));
    Line(form, "LS" + Number(x0) + "," + Number(y1) + "," + Number(line) + "," + Number(x1) + "," + Number(top));
  }
  Line(form, "P1");
  return form;
}

std::string EplJobStart(const ZplMedia& media) {
  std::string start(kEplLineEnd);
  if (media.darkness) Line(start, "D" + Number(*media.darkness));
  if (media.speed) Line(start, "S" + Number(EplSpeedCode(*media.speed)));
  return start;
}

int EplSpeedCode(int inches_per_second) {
  // The printer's speeds in tenths of an inch a second, S1 to S4.
  static constexpr int kSpeeds[] = {15, 20, 25, 35};
  if (inches_per_second > 4) return 0;
  int code = 0;
  for (int i = 0; i < 4; ++i) {
    if (kSpeeds[i] <= inches_per_second * 10) code = i + 1;
  }
  return code;
}

std::string EplQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace sw
