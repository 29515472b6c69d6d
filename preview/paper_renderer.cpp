/*
 * Draws a paper through cairo, either into grey pixels or onto PDF pages. The paper is first
 * copied into a SortedPaper, and DrawBand then draws one horizontal slice of it at a time: an inch
 * for PNG, a row of labels for PDF. DrawBand works in inches, so its callers scale the context
 * first, by dpi or by 72 points. Whatever straddles a slice's edge is drawn in both slices and
 * clipped by the surface or page, which makes the slices join up.
 */
#include "preview/paper_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "preview/label_sheet.h"
#include "preview/png_writer.h"

namespace sw::preview {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kFaintLineAlpha = 0.25;
constexpr double kPdfPointsPerInch = 72.0;
constexpr double kPdfFaintLineInches = 0.5 / kPdfPointsPerInch;
// How far beyond its grid point anything can reach, in the head's steps: a
// dot's radius upwards and downwards (2 steps is more than either head's
// dot reaches), a character's descender (1/18 inch) downwards.
constexpr int kDotReach = 2;
// For 9 pins this is 27 + 12 = 39 steps, for 24 pins 24 + 10 = 34.
int TextReach(const PrintHead& head) { return head.character_height + head.steps_per_inch / 18; }

double CharacterWidthInches(const PrintHead& head) {
  return static_cast<double>(head.character_width) / head.columns_per_inch;
}
double InchesAcross(const PrintHead& head, int columns) {
  return static_cast<double>(columns) / head.columns_per_inch;
}
double InchesDown(const PrintHead& head, double steps) { return steps / head.steps_per_inch; }

// The paper sorted top to bottom, so that a band finds what it shows
// without looking at everything.
struct SortedPaper {
  // Sorts copies, so the caller's paper keeps its printing order. The stable sort keeps that order
  // among items on the same line.
  SortedPaper(const Paper& paper, const LabelStock& label_stock)
      : head(HeadFor(paper.pins)), stock(GeometryOf(label_stock, head)), dots(paper.dots), text(paper.text) {
    std::stable_sort(dots.begin(), dots.end(), [](const Dot& a, const Dot& b) { return a.y < b.y; });
    std::stable_sort(text.begin(), text.end(), [](const TextRun& a, const TextRun& b) { return a.y < b.y; });
  }
  // Must stay declared before stock, whose initialiser reads it. It refers to one of the two
  // constant heads, not into the paper, so it cannot dangle.
  const PrintHead& head;
  StockGeometry stock;
  std::vector<Dot> dots;
  std::vector<TextRun> text;
};

// Binary search for the first item at or below line y; it needs the items sorted by y, as
// SortedPaper leaves them.
template <typename Item>
auto FirstFrom(const std::vector<Item>& items, int y) {
  return std::lower_bound(items.begin(), items.end(), y,
                          [](const Item& item, int value) { return item.y < value; });
}

// Font size and baseline that put a character in every 1/10 inch cell with
// the top of its capitals on the line.
struct TextMetrics {
  double size = 0;
  double baseline = 0;
};

TextMetrics SetUpFont(cairo_t* cr, double character_width) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* options = cairo_font_options_create();
  // Unhinted metrics scale in proportion to the font size, which the measurement at size 1 below
  // relies on.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  cairo_set_font_size(cr, 1.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "M", &extents);
  TextMetrics metrics;
  // An advance of 0.6 at size 1 and a cell of 0.1 inch give size 0.1667. If the font reports no
  // advance, the cell width itself serves as the size, which avoids dividing by zero.
  metrics.size = extents.x_advance > 0 ? character_width / extents.x_advance : character_width;
  cairo_set_font_size(cr, metrics.size);
  cairo_text_extents(cr, "H", &extents);
  // Cairo's y axis points down, so the top of a capital has a negative bearing; its negation is
  // the distance from the line's top to the baseline.
  metrics.baseline = -extents.y_bearing;
  return metrics;
}

// Draws what lies between top and top + height (in steps) on a context
// whose user space is inches with the band's top edge at 0. line_width is
// the faint lines' thickness in inches.
void DrawBand(cairo_t* cr, const SortedPaper& paper, int top, int height, double line_width) {
  const PrintHead& head = paper.head;
  const int bottom = top + height;
  const StockGeometry& stock = paper.stock;

  cairo_set_source_rgba(cr, 0, 0, 0, kFaintLineAlpha);
  // Starts one row early because rounding can move a row top across the band's edge; the test on
  // edge drops what lies above. With pitch 216 and top 432, row 1 at 216 is skipped and row 2 is
  // drawn at 0. An edge exactly at bottom is left to the next band.
  for (int row = std::max(0, static_cast<int>(top / stock.pitch) - 1); stock.RowTop(row) < bottom; ++row) {
    const int edge = stock.RowTop(row);
    if (edge >= top) cairo_rectangle(cr, 0, InchesDown(head, edge - top), kPaperWidthInches, line_width);
  }
  if (stock.across > 1) {
    for (int column = 0; column < stock.across; ++column) {
      const double left = stock.column_pitch * column;
      for (const double edge : {left, left + stock.width}) {
        cairo_rectangle(cr, edge / head.columns_per_inch, 0, line_width, InchesDown(head, height));
      }
    }
  }
  // One fill for the whole path covers the crossings of lines once, so they are no darker than the
  // lines.
  cairo_fill(cr);

  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  // For 9 pins the radius is about 0.0059 inch or 1.3 steps, within kDotReach.
  const double radius = head.dot_diameter_mm / kMillimetresPerInch / 2;
  for (auto dot = FirstFrom(paper.dots, top - kDotReach);
       dot != paper.dots.end() && dot->y < bottom + kDotReach; ++dot) {
    const double x = InchesAcross(head, dot->x);
    const double y = InchesDown(head, dot->y - top);
    // Without a new sub-path, cairo_arc would draw a line from the end of the previous dot to this
    // one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
  }
  cairo_fill(cr);

  const double character_width = CharacterWidthInches(head);
  const TextMetrics metrics = SetUpFont(cr, character_width);
  // Text hangs down from its y, so only the upper end of the search is widened: a run starting
  // above the band may still reach into it.
  for (auto run = FirstFrom(paper.text, top - TextReach(head)); run != paper.text.end() && run->y < bottom;
       ++run) {
    const double x = InchesAcross(head, run->x);
    const double baseline = InchesDown(head, run->y - top) + metrics.baseline;
    for (std::size_t i = 0; i < run->text.size(); ++i) {
      if (run->text[i] == ' ') continue;
      const char glyph[2] = {run->text[i], '\0'};
      // Placing characters by index keeps them in their cells whatever the font's own advance; a
      // skipped space still takes up its cell.
      cairo_move_to(cr, x + static_cast<double>(i) * character_width, baseline);
      cairo_show_text(cr, glyph);
    }
  }
}

// The product is taken in 64 bits before dividing, and a part pixel is dropped. A whole inch gives
// exactly dpi rows: 216 × 300 / 216 = 300.
int PixelsFor(const PrintHead& head, int steps, int dpi) {
  return static_cast<int>((static_cast<long long>(steps) * dpi) / head.steps_per_inch);
}

GreyImage RenderSorted(const SortedPaper& paper, int dpi, int top, int height) {
  GreyImage image;
  image.width = kPaperWidthInches * dpi;
  image.height = PixelsFor(paper.head, height, dpi);
  // Starts as bare paper, which is also what remains if cairo supplies no pixels to copy.
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 255);
  if (image.width <= 0 || image.height <= 0) return image;

  // Ink goes into an alpha mask: 0 is bare paper, 255 full ink.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, image.width, image.height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, dpi, dpi);
  DrawBand(cr, paper, top, height, 1.0 / dpi);
  cairo_destroy(cr);
  // Cairo may hold drawing back; the flush is needed before the pixels are read directly.
  cairo_surface_flush(surface);

  const unsigned char* mask = cairo_image_surface_get_data(surface);
  // Cairo pads its rows, so the stride can exceed the width, while GreyImage has no padding.
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  if (mask != nullptr) {
    for (int row = 0; row < image.height; ++row) {
      const unsigned char* from = mask + static_cast<std::size_t>(row) * stride;
      std::uint8_t* to =
          image.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width);
      // Full ink, 255, becomes 0; a faint line's mask of about 64 becomes 191.
      for (int x = 0; x < image.width; ++x) to[x] = static_cast<std::uint8_t>(255 - from[x]);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace

int PaperInches(const Paper& paper, const LabelStock& stock) {
  const PrintHead& head = HeadFor(paper.pins);
  const StockGeometry geometry = GeometryOf(stock, head);
  // Covers the last row to its end, even if print stops earlier. With a pitch of 324 steps and a
  // length of 400 on a 9-pin head, two rows end at 648, which makes 3 inches.
  const int length = std::max(PaperLength(paper), geometry.RowTop(geometry.Rows(PaperLength(paper))));
  const int inch = head.steps_per_inch;
  return std::max(1, (length + inch - 1) / inch);
}

// Copies and sorts the paper on each call, which is why WritePng sorts once and calls RenderSorted
// itself.
GreyImage RenderBand(const Paper& paper, int dpi, int top, int height, const LabelStock& stock) {
  return RenderSorted(SortedPaper(paper, stock), dpi, top, height);
}

bool WritePng(const Paper& paper, const std::string& path, int dpi, const RenderProgress& progress,
              std::string& error, const LabelStock& stock) {
  const SortedPaper sorted(paper, stock);
  const int inches = PaperInches(paper, stock);
  GreyPngWriter writer;
  if (!writer.Open(path, kPaperWidthInches * dpi, inches * dpi, dpi)) {
    error = writer.error();
    return false;
  }
  for (int inch = 0; inch < inches; ++inch) {
    const int steps = sorted.head.steps_per_inch;
    // Only one inch of pixels is held at a time. Each band has exactly dpi rows, so the bands add
    // up to the height announced to Open.
    if (!writer.WriteRows(RenderSorted(sorted, dpi, inch * steps, steps))) {
      error = writer.error();
      return false;
    }
    if (progress) progress(inch + 1, inches);
  }
  if (!writer.Close()) {
    error = writer.error();
    return false;
  }
  return true;
}

bool WritePdf(const Paper& paper, const std::string& path, const RenderProgress& progress,
              std::string& error, const LabelStock& stock) {
  const SortedPaper sorted(paper, stock);
  const StockGeometry& geometry = sorted.stock;
  const int pages = std::max(1, geometry.Rows(PaperLength(paper)));
  // The page height comes from the exact pitch, while the slices drawn are whole steps and can
  // differ by one from page to page.
  const double page_inches = static_cast<double>(stock.pitch_nm) / kNanometresPerInch;
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kPaperWidthInches * kPdfPointsPerInch,
                                                      page_inches * kPdfPointsPerInch);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kPdfPointsPerInch, kPdfPointsPerInch);
  // A cairo error stays set on the context, so the loop ends at the first failure and the status
  // is read once afterwards.
  for (int page = 0; page < pages && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++page) {
    // Restoring after the page undoes the colour and font that DrawBand sets, but keeps the scale.
    cairo_save(cr);
    const int top = geometry.RowTop(page);
    DrawBand(cr, sorted, top, geometry.RowTop(page + 1) - top, kPdfFaintLineInches);
    cairo_restore(cr);
    cairo_show_page(cr);
    if (progress) progress(page + 1, pages);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the document and can itself fail, so the surface's status is
  // asked for after this and before it is destroyed.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

void ReleaseFontCaches() {
  // Cairo's cached fonts hold fontconfig objects, so they have to go before fontconfig shuts down.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace sw::preview
