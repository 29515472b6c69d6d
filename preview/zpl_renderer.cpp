/*
 * Draws labels as grey pixels, 0 for black and 255 for white, and writes a reading's labels as one
 * PNG, stacked downwards, or as a PDF with a page for each. RenderZplLabel fills boxes, bars and
 * QR codes as whole dots, then lays text and diagonals over them through a cairo mask. Ink only
 * darkens, so overlapping fields merge. Both writers render one label at a time and return false
 * with a message on failure. Neither looks at reading.error: labels read before a fault are
 * written all the same.
 */
#include "preview/zpl_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cassert>

#include "label/code128.h"
#include "label/code39.h"
#include "label/qr_code.h"
#include "preview/png_writer.h"

namespace sw::preview {
namespace {

// Stands in for the printer's font 0. Where it is not installed cairo picks another without an
// error, and text widths change.
constexpr const char* kFontFamily = "DejaVu Sans";

// Clips to the image, so callers may pass positions past an edge: at x 95 a width of 10 on a 100
// dot image fills 95 to 99.
void FillRect(GreyImage& image, int x, int y, int width, int height) {
  const int x1 = std::min(image.width, x + width), y1 = std::min(image.height, y + height);
  for (int row = std::max(0, y); row < y1; ++row) {
    for (int column = std::max(0, x); column < x1; ++column) {
      image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                   static_cast<std::size_t>(column)] = 0;
    }
  }
}

// The symbol "*" data "*": every bar element black, a narrow gap between
// characters.
void DrawBars(GreyImage& image, const ZplBars& bars) {
  const std::string symbol = "*" + bars.data + "*";
  int x = bars.x;
  for (const char c : symbol) {
    if (x >= image.width) break;  // the rest is off the label
    const std::string_view elements = Code39Elements(c);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      // Elements alternate bar and space, starting with a bar. With narrow 2 and wide 6, a
      // character of six narrow and three wide elements takes 12 + 18 = 30 dots, and 32 with the
      // gap.
      const int width = elements[i] == 'W' ? bars.wide : bars.narrow;
      if (i % 2 == 0) FillRect(image, x, bars.y, width, bars.height);
      x += width;
    }
    x += bars.narrow;
  }
}

// The symbol the printer encodes from the text and level, as libqrencode
// encodes it: the reader has made sure it can.
void DrawQr(GreyImage& image, const ZplQr& qr) {
  // value() throws on a letter that is no level, so qr.level must be one the reader has accepted.
  const std::optional<SymbolMatrix> matrix = EncodeQr(qr.text, ParseQrLevel(std::string(1, qr.level)).value());
  if (!matrix) return;
  for (int row = 0; row < matrix->rows; ++row) {
    for (int column = 0; column < matrix->columns; ++column) {
      if (matrix->Dark(column, row)) {
        FillRect(image, qr.x + column * qr.module, qr.y + row * qr.module, qr.module, qr.module);
      }
    }
  }
}

// The symbol characters and the stop, every bar black, each element its
// modules in the printer's whole dots.
void DrawCode128(GreyImage& image, const ZplCode128& symbol) {
  int x = symbol.x;
  std::vector<int> values = symbol.values;
  // Added to a copy, as the drawing holds the values without the stop and stays unchanged.
  values.push_back(kCode128Stop);
  for (const int value : values) {
    const std::string_view pattern = Code128Pattern(value);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      // Each digit of the pattern is a width in modules: "2" at module 3 is 6 dots. Even places
      // are bars, odd ones spaces.
      const int width = (pattern[i] - '0') * symbol.module;
      if (i % 2 == 0) FillRect(image, x, symbol.y, width, symbol.height);
      x += width;
    }
  }
}

void DrawTexts(GreyImage& image, const ZplDrawing& drawing) {
  if (drawing.texts.empty() && drawing.diagonals.empty()) return;
  // One byte of alpha a dot, clear at first. Cairo's default source is opaque black, so the alpha
  // is the amount of ink.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, image.width, image.height);
  // The reader bounds every label within what the library draws.
  assert(cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  for (const ZplText& text : drawing.texts) {
    // Font 0 scaled as ^A0 says: its characters `width` dots wide for
    // `height` dots tall.
    cairo_matrix_t scale;
    // Must be set before the text is measured, or the extents would be those of the text before.
    cairo_matrix_init_scale(&scale, text.width > 0 ? text.width : text.height, text.height);
    cairo_set_font_matrix(cr, &scale);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.text.c_str(), &extents);
    double x = text.x;
    // A clip can only shrink, so without this save and the restore below one block would cut off
    // the texts after it.
    cairo_save(cr);
    // Centring in 400 dots a text 300 wide moves it (400 - 300) / 2 = 50; one 500 wide would give
    // -50, which is held at 0.
    if (text.block_width > 0) {
      // A field block holds its text: the printer never draws past its
      // edges, and a line too long for it starts at its left edge.
      if (text.centred) x += std::max(0.0, (text.block_width - extents.x_advance) / 2);
      cairo_rectangle(cr, text.x, 0, text.block_width, image.height);
      cairo_clip(cr);
    }
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    // Cairo places text by its baseline, while y is the top. An ascent of 40 and a descent of 10
    // at height 45 put the baseline 45 * 40 / 50 = 36 dots below y.
    cairo_move_to(cr, x, text.y + font.ascent * text.height / (font.ascent + font.descent));
    cairo_show_text(cr, text.text.c_str());
    cairo_restore(cr);
  }
  for (const ZplDiagonal& d : drawing.diagonals) {
    cairo_set_line_width(cr, d.thickness);
    // y grows downwards, so a rising line starts at y plus the height.
    cairo_move_to(cr, d.x, d.rising ? d.y + d.height : d.y);
    cairo_line_to(cr, d.x + d.width, d.rising ? d.y : d.y + d.height);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* mask = cairo_image_surface_get_data(surface);
  // Cairo may pad its rows, so the mask is indexed by stride and the image by width.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t ink = mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                                    static_cast<std::size_t>(x)];
      std::uint8_t& pixel = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                         static_cast<std::size_t>(x)];
      // Keeps the darker of the two: no ink gives 255 and leaves a bar black, ink of 64 on white
      // gives 191.
      pixel = std::min<std::uint8_t>(pixel, static_cast<std::uint8_t>(255 - ink));
    }
  }
  cairo_surface_destroy(surface);
}

}  // namespace

GreyImage RenderZplLabel(const ZplDrawing& drawing) {
  GreyImage image;
  // Without ^PW or ^LL a side is 0; one dot keeps the image from being empty.
  image.width = std::max(1, drawing.width);
  image.height = std::max(1, drawing.length);
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 255);
  for (const ZplBox& box : drawing.boxes) {
    FillRect(image, box.x, box.y, box.width, box.thickness);
    FillRect(image, box.x, box.y + box.height - box.thickness, box.width, box.thickness);
    FillRect(image, box.x, box.y, box.thickness, box.height);
    FillRect(image, box.x + box.width - box.thickness, box.y, box.thickness, box.height);
  }
  for (const ZplBars& bars : drawing.bars) DrawBars(image, bars);
  for (const ZplCode128& symbol : drawing.code128) DrawCode128(image, symbol);
  for (const ZplQr& qr : drawing.qr_codes) DrawQr(image, qr);
  DrawTexts(image, drawing);
  return image;
}

bool WriteZplPng(const ZplReading& reading, const std::string& path, int dpi, std::string& error) {
  int width = 1, height = 0;
  for (const ZplDrawing& label : reading.labels) {
    width = std::max(width, label.width);
    // Counts a label as at least one row, just as RenderZplLabel does, so the height opened
    // matches the rows written.
    height += std::max(1, label.length);
  }
  GreyPngWriter writer;
  if (!writer.Open(path, width, std::max(1, height), dpi)) {
    error = writer.error();
    return false;
  }
  for (const ZplDrawing& label : reading.labels) {
    const GreyImage row = RenderZplLabel(label);
    // Widens the label to the widest one with white on its right: 600 dots in an 812 dot image
    // leave 212. Rows are copied singly because the two widths differ.
    GreyImage band;
    band.width = width;
    band.height = row.height;
    band.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(row.height), 255);
    for (int y = 0; y < row.height; ++y) {
      std::copy_n(row.pixels.begin() + static_cast<std::ptrdiff_t>(y) * row.width, row.width,
                  band.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    if (!writer.WriteRows(band)) {
      error = writer.error();
      return false;
    }
  }
  if (!writer.Close()) {
    error = writer.error();
    return false;
  }
  return true;
}

bool WriteZplPdf(const ZplReading& reading, const std::string& path, int dpi, std::string& error) {
  constexpr double kPointsPerInch = 72.0;
  // Points for each dot: at 203 dpi 812 dots become 812 * 72 / 203 = 288 points, which is 4 in.
  const double scale = kPointsPerInch / dpi;
  // The 1 x 1 size is replaced for each page.
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 1, 1);
  cairo_t* cr = cairo_create(surface);
  for (const ZplDrawing& label : reading.labels) {
    // A cairo error stays set and turns later calls into nothing, so rendering more labels would
    // be wasted.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) break;
    const GreyImage row = RenderZplLabel(label);
    // Has to come before anything is drawn on the page.
    cairo_pdf_surface_set_size(surface, row.width * scale, row.height * scale);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, row.width, row.height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < row.height; ++y) {
      for (int x = 0; x < row.width; ++x) {
        // Turned over because a mask paints where it is high: black 0 becomes 255, and white
        // paints nothing.
        data[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)] =
            static_cast<unsigned char>(255 - row.At(x, y));
      }
    }
    // Tells cairo the bytes were changed directly, behind its back.
    cairo_surface_mark_dirty(image);
    // The scale multiplies the one in force, so without the restore it would build up from page to
    // page.
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask_surface(cr, image, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the file and may itself fail, so the surface's status is asked
  // afterwards, unless drawing had already failed.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace sw::preview
