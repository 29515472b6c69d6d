/*
 * Works out where the columns of a label stock stand, converts lengths to a printer's steps, and
 * decides whether a stock suits the chosen printer. CheckStockFits gets the printer's limits from
 * LanguageFor and reports the first fault it meets as a message, with the settings behind it; its
 * checks run from the stock's own numbers to the printer's limits, and later ones rely on earlier
 * ones having passed.
 */
#include "label/stock_placement.h"

#include <cstdio>

#include "label/printer_language.h"

namespace sw {

std::string InchesText(std::int64_t nm) {
  char text[32];
  // Three places always leave a decimal point, so stripping zeros stops there: "10.000" becomes
  // "10." and then "10", never "1". The text is for messages only, as the rounding loses
  // precision.
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(nm) / static_cast<double>(kNanometresPerInch));
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown + " in";
}

std::int64_t ColumnPitchNm(const LabelStock& stock) {
  return stock.column_pitch_nm > 0 ? stock.column_pitch_nm : stock.width_nm;
}

// Columns count from 0. With no left offset and a pitch of 3.6 in, column 1 starts at 3.6 in.
std::int64_t ColumnLeftNm(const LabelStock& stock, int column) {
  return stock.left_nm + column * ColumnPitchNm(stock);
}

// Halves go up for either sign: 0.5 steps gives 1, -0.5 gives 0 and -1.5 gives -1. Integer
// division cuts towards zero, so the negative case is worked on the positive value, with the 1
// taken off to keep an exact half from rounding away from zero.
std::int64_t NearestSteps(std::int64_t nm, std::int64_t per_inch) {
  const std::int64_t scaled = nm * per_inch;
  const std::int64_t half = kNanometresPerInch / 2;
  return scaled >= 0 ? (scaled + half) / kNanometresPerInch : -((-scaled + half - 1) / kNanometresPerInch);
}

std::string CheckStockFits(const LabelSetup& setup, StockSettings* about) {
  const LabelStock& stock = setup.stock;
  // `about` may be null, and it is written only when there is a fault; a stock that fits leaves it
  // as the caller set it.
  const auto fault = [about](StockSettings settings, std::string message) {
    if (about != nullptr) *about = settings;
    return message;
  };
  if (stock.across < 1 || stock.across > 4) {
    return fault({.across = true},
                 std::to_string(stock.across) + " labels across: stock holds 1 to 4 labels side by side");
  }
  if (stock.width_nm <= 0) return fault({.size = true}, "a label " + InchesText(stock.width_nm) + " wide holds nothing");
  if (stock.left_nm < 0 || stock.top_nm < 0) {
    return fault({.left = stock.left_nm < 0, .top = stock.top_nm < 0}, "offsets move labels right and down only");
  }
  if (stock.across > 1 && ColumnPitchNm(stock) < stock.width_nm) {
    return fault({.size = true, .column_pitch = true}, "a column pitch of " + InchesText(ColumnPitchNm(stock)) +
                                                           " is narrower than the " + InchesText(stock.width_nm) +
                                                           " label");
  }
  const PrinterLanguage& language = LanguageFor(setup.kind);
  // The right edge of the last column: two 3.5 in labels 3.6 in apart reach 7.1 in. This needs
  // `across` to be at least 1, which the first check ensures.
  const std::int64_t right = ColumnLeftNm(stock, stock.across - 1) + stock.width_nm;
  const PrinterLanguage::RowLimit widest = language.WidestRow(stock);
  if (right > widest.nm) {
    return fault({.size = true,
                  .across = stock.across > 1,
                  .column_pitch = stock.across > 1,
                  .widest_row = true,
                  .left = stock.left_nm > 0},
                 (stock.across == 1 ? "a label " + InchesText(stock.width_nm) + " wide"
                                    : std::to_string(stock.across) + " labels across") +
                     (stock.left_nm > 0 ? " from " + InchesText(stock.left_nm) : std::string()) +
                     (stock.across == 1 ? " reaches " : " reach ") + InchesText(right) + ", past the " +
                     InchesText(widest.nm) + " " + std::string(widest.what));
  }
  // The label and its top offset within one pitch, in the printer's steps.
  const std::int64_t per_inch = language.PaperStepsPerInch();
  // Both sides are multiplied by the steps per inch, so the comparison stays in whole numbers and
  // nothing is lost to division. A label of 90 steps at 180 to the inch with a 0.25 in top offset
  // needs a pitch of at least 0.75 in.
  const std::int64_t needed = language.LabelSteps() * kNanometresPerInch + stock.top_nm * per_inch;
  if (stock.pitch_nm * per_inch < needed) {
    return fault({.size = true, .top = stock.top_nm > 0},
                 "a pitch of " + InchesText(stock.pitch_nm) + " is shorter than the label" +
                     (stock.top_nm > 0 ? " and its top offset" : std::string()) + ": it needs " +
                     std::to_string(language.LabelSteps()) + "/" + std::to_string(per_inch) + " in" +
                     (stock.top_nm > 0 ? " and " + InchesText(stock.top_nm) : std::string()));
  }
  if (stock.pitch_nm > kLongestPitchNm) {
    return fault({.size = true}, "a pitch of " + InchesText(stock.pitch_nm) + " is longer than the " +
                                     InchesText(kLongestPitchNm) + " the printer feeds");
  }
  return {};
}

}  // namespace sw
