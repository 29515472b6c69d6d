#pragma once
// Draws the paper as the ribbon marks it: every fired pin a round dot
// centred on its grid point, about 0.3 mm across from a 9-pin head and 0.2 mm
// from a 24-pin one, text in the system's monospace font at 10 characters
// per inch with its top on its line, and the faint outlines of the label
// stock (label_sheet.h): a line where one row of labels ends and the next
// begins, every inch on today's stock, and on multi-across stock a line at
// each label's left and right edge. The paper is 8 inches wide and as long
// as the whole inches of stock that hold the rows of labels the stream covers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "label/label_stock.h"
#include "preview/paper.h"

namespace sw::preview {

// 8-bit grey, row by row without padding: 0 is ink, 255 bare paper.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Called after each inch of paper is drawn: inches done, inches in all.
using RenderProgress = std::function<void(int done, int total)>;

// The whole inches of stock that hold the rows of labels the paper covers;
// at least one.
int PaperInches(const Paper& paper, const LabelStock& stock = {});

// A band of the paper, from top for height (both in the steps of the
// paper's head: 1/216 inch for 9 pins, 1/180 inch for 24), at dpi
// pixels per inch across the full 8-inch width.
GreyImage RenderBand(const Paper& paper, int dpi, int top, int height, const LabelStock& stock = {});

// The whole paper top to bottom as one grey PNG image. On failure, error
// says why and false is returned; the caller removes what was written.
bool WritePng(const Paper& paper, const std::string& path, int dpi, const RenderProgress& progress,
              std::string& error, const LabelStock& stock = {});

// The paper as a PDF with vector dots, one page for each row of labels, 8
// inches wide and one pitch tall (8 x 1 inches on today's stock); progress
// counts the pages.
bool WritePdf(const Paper& paper, const std::string& path, const RenderProgress& progress,
              std::string& error, const LabelStock& stock = {});

// cairo and fontconfig keep the fonts they have loaded until the process
// ends. This gives them back, so that a leak checker sees a clean exit; call
// it once, at the end, when nothing is being drawn.
void ReleaseFontCaches();

}  // namespace sw::preview
