/*
 * Pins down where a QR symbol and the readable text under it stand on a label, in the printer's
 * own units, and when they no longer fit. A printer kind gives a language, the language gives its
 * grid, and the grid with the stock, the module counts and the text length gives the places, or
 * nothing. The fault text has to agree with that answer. The last test turns the same question of
 * fit into the longest text a label can carry.
 */
#include "label/qr_label_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "label/printer_language.h"
#include "label/qr_symbology.h"

namespace sw {
namespace {

// Sizes are whole nanometres, so a fraction of an inch is written with the product first: 7 *
// kInch / 2 is 3.5 inches, while 7 / 2 * kInch would be 3.
constexpr std::int64_t kInch = kNanometresPerInch;

// The top offset comes out of the pitch: 2 inches with a top of 1/4 inch leave 1.75 inches for the
// symbol.
LabelStock Stock(std::int64_t width_nm, std::int64_t pitch_nm, std::int64_t top_nm = 0) {
  LabelStock stock;
  stock.width_nm = width_nm;
  stock.pitch_nm = pitch_nm;
  stock.top_nm = top_nm;
  return stock;
}

TEST(QrLabelLayout, WhereTheSymbolAndTheReadableLineStand) {
  // Across in each kind's units (1/1080 inch on the dot-matrix kinds, dots
  // on ZPL), down in its steps. 9-pin: a module 45 units by 9 steps, the
  // symbol 27 + 36 steps down; 24-pin: 42 by 7, 24 + 28; ZPL 203: 3 dots,
  // 25 + 12.
  struct Case {
    const char* what;
    PrinterKind kind;
    LabelStock stock;
    int modules;
    std::size_t readable;
    QrLabelPlaces places;
  };
  // On 9-pin, 1.5 inches are 324 steps. Version 1 ends at 63 + 21 * 9 = 252, its quiet zone at 288
  // and its text at 315, which fits; version 2 reaches 324 before any text. When the text is
  // dropped, bottom equals readable_y. On the 1.5-inch-wide label, 1620 units less 945 for the
  // symbol and 180 for the quiet zone leave 495, taken down to 486, a multiple of 18. From there
  // 1134 units remain, room for ten characters but not for eleven.
  const Case cases[] = {
      {"version 1 and its text on 1.5-inch stock", PrinterKind::kNinePin, Stock(7 * kInch / 2, 3 * kInch / 2), 21, 10,
       {.symbol_x = 540, .symbol_y = 63, .readable = true, .readable_y = 288, .bottom = 315}},
      {"version 2 fits 1.5 inches to the step, its text does not", PrinterKind::kNinePin,
       Stock(7 * kInch / 2, 3 * kInch / 2), 25, 10,
       {.symbol_x = 540, .symbol_y = 63, .readable = false, .readable_y = 324, .bottom = 324}},
      {"a top offset takes the text's room", PrinterKind::kNinePin, Stock(7 * kInch / 2, 3 * kInch / 2, kInch / 8),
       21, 10, {.symbol_x = 540, .symbol_y = 63, .readable = false, .readable_y = 288, .bottom = 288}},
      {"a narrow label moves the symbol left on the 1/60-inch grid", PrinterKind::kNinePin,
       Stock(3 * kInch / 2, 2 * kInch), 21, 10,
       {.symbol_x = 486, .symbol_y = 63, .readable = true, .readable_y = 288, .bottom = 315}},
      {"a text wider than the label from the symbol is not shown", PrinterKind::kNinePin,
       Stock(3 * kInch / 2, 2 * kInch), 21, 11,
       {.symbol_x = 486, .symbol_y = 63, .readable = false, .readable_y = 288, .bottom = 288}},
      {"24-pin: the quiet zone across rounded up to 1/60 inch", PrinterKind::kTwentyFourPin,
       Stock(7 * kInch / 2, 3 * kInch / 2), 21, 10,
       {.symbol_x = 540, .symbol_y = 52, .readable = true, .readable_y = 227, .bottom = 251}},
      {"24-pin version 2 on 1.5-inch stock", PrinterKind::kTwentyFourPin, Stock(7 * kInch / 2, 3 * kInch / 2), 25,
       10, {.symbol_x = 540, .symbol_y = 52, .readable = false, .readable_y = 255, .bottom = 255}},
      {"ZPL at 203 dpi: version 8 on one-inch stock", PrinterKind::kZpl203, Stock(7 * kInch / 2, kInch), 49, 10,
       {.symbol_x = 101, .symbol_y = 37, .readable = false, .readable_y = 196, .bottom = 196}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<QrLabelGrid> grid = LanguageFor(c.kind).QrGrid();
    ASSERT_TRUE(grid);
    const std::optional<QrLabelPlaces> places = PlaceQrLabel(*grid, c.stock, c.modules, c.modules, c.readable);
    ASSERT_TRUE(places);
    EXPECT_EQ(places->symbol_x, c.places.symbol_x);
    EXPECT_EQ(places->symbol_y, c.places.symbol_y);
    EXPECT_EQ(places->readable, c.places.readable);
    EXPECT_EQ(places->readable_y, c.places.readable_y);
    EXPECT_EQ(places->bottom, c.places.bottom);
    // A dropped text is no fault: the symbol and its quiet zone are what must fit.
    EXPECT_EQ(QrFitFault(*grid, c.stock, c.modules), "");
  }
}

// The taller symbol sets the line: 63 + 261 + 36 = 360 steps. A 2-inch pitch has 432, enough for
// the text too. At 1.5 inches there are 324, so the row gets no places, though 21 modules alone
// would fit.
TEST(QrLabelLayout, ARowsReadableLineStandsUnderItsTallestSymbol) {
  const QrLabelGrid grid = *LanguageFor(PrinterKind::kNinePin).QrGrid();
  const std::optional<QrLabelPlaces> places = PlaceQrLabel(grid, Stock(7 * kInch / 2, 2 * kInch), 21, 29, 4);
  ASSERT_TRUE(places);
  EXPECT_EQ(places->readable_y, 63 + 29 * 9 + 36);
  EXPECT_TRUE(places->readable);
  EXPECT_FALSE(PlaceQrLabel(grid, Stock(7 * kInch / 2, 3 * kInch / 2), 21, 29, 4));
}

TEST(QrLabelLayout, ASymbolTooBigForTheLabelNamesTheLabelItNeeds) {
  struct Case {
    PrinterKind kind;
    LabelStock stock;
    int modules;
    std::string fault;
  };
  // The needed size takes in the quiet zones but not the readable line. 9-pin version 1 needs (180
  // + 945 + 180) / 1080 = 1.208 across and 288 / 216 = 1.333 down. In the third case the height is
  // enough and the width alone fails.
  const Case cases[] = {
      {PrinterKind::kNinePin, Stock(7 * kInch / 2, kInch), 21,
       "its QR code, version 1, 21 modules a side, needs a label 1.208 in wide and 1.333 in tall; the label is "
       "3.5 in wide and 1 in tall"},
      {PrinterKind::kTwentyFourPin, Stock(7 * kInch / 2, 3 * kInch / 2), 29,
       "its QR code, version 3, 29 modules a side, needs a label 1.45 in wide and 1.572 in tall; the label is "
       "3.5 in wide and 1.5 in tall"},
      {PrinterKind::kNinePin, Stock(kInch, 2 * kInch, kInch / 4), 21,
       "its QR code, version 1, 21 modules a side, needs a label 1.208 in wide and 1.333 in tall; the label is "
       "1 in wide and 1.75 in tall below its top offset"},
      {PrinterKind::kZpl203, Stock(7 * kInch / 2, kInch), 53,
       "its QR code, version 9, 53 modules a side, needs a label 0.901 in wide and 1.025 in tall; the label is "
       "3.5 in wide and 1 in tall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(QrFitFault(*LanguageFor(c.kind).QrGrid(), c.stock, c.modules), c.fault);
    EXPECT_FALSE(PlaceQrLabel(*LanguageFor(c.kind).QrGrid(), c.stock, c.modules, c.modules, 0));
  }
}

TEST(QrLabelLayout, TheLongestTextOfAnyCharactersThatFits) {
  // What the menu's field and a series' number are held to: the bytes the
  // largest version that fits holds (ISO/IEC 18004 table 7).
  struct Case {
    PrinterKind kind;
    LabelStock stock;
    QrLevel level;
    std::size_t longest;
  };
  // Version v has 17 + 4v modules a side. On 2-inch 9-pin stock version 5 has 37, and 63 + 333 +
  // 36 = 432 steps fill the pitch exactly. The readable line needs no room here: version 2 on
  // 1.5-inch stock counts although its text would be dropped. Zero means that not even version 1
  // fits.
  const Case cases[] = {
      {PrinterKind::kNinePin, Stock(7 * kInch / 2, kInch), QrLevel::kM, 0},
      {PrinterKind::kNinePin, Stock(7 * kInch / 2, 3 * kInch / 2), QrLevel::kM, 26},  // version 2
      {PrinterKind::kNinePin, Stock(7 * kInch / 2, 3 * kInch / 2), QrLevel::kH, 14},
      {PrinterKind::kNinePin, Stock(7 * kInch / 2, 2 * kInch), QrLevel::kM, 84},  // version 5
      {PrinterKind::kNinePin, Stock(kInch, 2 * kInch), QrLevel::kM, 0},           // too narrow
      {PrinterKind::kTwentyFourPin, Stock(7 * kInch / 2, 3 * kInch / 2), QrLevel::kM, 26},
      {PrinterKind::kZpl203, Stock(7 * kInch / 2, kInch), QrLevel::kM, 152},  // version 8
      {PrinterKind::kZpl300, Stock(7 * kInch / 2, kInch), QrLevel::kL, 271},  // version 10
      {PrinterKind::kZpl600, Stock(4 * kInch, 4 * kInch), QrLevel::kM, 2331},  // version 40
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + QrLevelLetter(c.level) + " " +
                 std::to_string(c.stock.width_nm * 100 / kInch) + " x " + std::to_string(c.stock.pitch_nm * 100 / kInch));
    LabelSetup setup;
    setup.kind = c.kind;
    setup.stock = c.stock;
    setup.symbology = &QrSymbology();
    setup.qr_level = c.level;
    EXPECT_EQ(LanguageFor(c.kind).LongestText(setup), c.longest);
  }
}

}  // namespace
}  // namespace sw
