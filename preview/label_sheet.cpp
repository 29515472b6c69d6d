/*
 * Turns the stock's nanometres into the head's units and deals the dots and text runs of a paper
 * out to the labels. GeometryOf keeps pitches fractional, and RowTop and ColumnLeft round only the
 * product, so rounding does not add up from row to row. Rows and SplitIntoLabels both settle
 * borderline cases by RowTop, so they agree on where a row begins.
 */
#include "preview/label_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace sw::preview {

int StockGeometry::RowTop(int row) const { return static_cast<int>(std::lround(row * pitch)); }

int StockGeometry::ColumnLeft(int column) const { return static_cast<int>(std::floor(column * column_pitch)); }

int StockGeometry::Rows(int length) const {
  // The division gives a low first guess and the loop finishes by the rounded row tops. With pitch
  // 216 and length 432 the guess is 1, and row top 432 then stops the loop at 2. Length 0 gives no
  // rows.
  int rows = std::max(0, static_cast<int>(std::ceil(length / pitch)) - 1);
  while (RowTop(rows) < length) ++rows;
  return rows;
}

StockGeometry GeometryOf(const LabelStock& stock, const PrintHead& head) {
  // Multiplying as double avoids integer overflow and keeps fractions: half an inch at 216 steps
  // per inch gives 108.
  const auto units = [](std::int64_t nm, int per_inch) {
    return static_cast<double>(nm) * per_inch / static_cast<double>(kNanometresPerInch);
  };
  StockGeometry geometry;
  geometry.pitch = units(stock.pitch_nm, head.steps_per_inch);
  geometry.width = units(stock.width_nm, head.columns_per_inch);
  // A column pitch of 0 means labels that touch, so one label's width is the step across.
  geometry.column_pitch =
      stock.column_pitch_nm == 0 ? geometry.width : units(stock.column_pitch_nm, head.columns_per_inch);
  geometry.across = std::max(1, stock.across);
  return geometry;
}

std::vector<LabelSheet> SplitIntoLabels(const Paper& paper, const LabelStock& stock) {
  const StockGeometry geometry = GeometryOf(stock, HeadFor(paper.pins));
  const int rows = geometry.Rows(PaperLength(paper));
  const int across = geometry.across;
  std::vector<LabelSheet> labels(static_cast<std::size_t>(rows * across));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < across; ++column) {
      LabelSheet& label = labels[static_cast<std::size_t>(row * across + column)];
      label.top = geometry.RowTop(row);
      label.left = geometry.ColumnLeft(column);
    }
  }
  // The label a grid point lies on: its row by the row tops, its column by
  // the column edges (anything right of the last column is the last one's).
  const auto label_at = [&](int x, int y) -> LabelSheet& {
    // Rounded row tops can put the guess one row off: with pitch 100.4, row 1 starts at step 100,
    // but 100 / 100.4 gives row 0, which the second loop corrects. A point at y 0 or further down
    // makes the length at least 1, so there is a row to clamp to.
    int row = std::clamp(static_cast<int>(y / geometry.pitch), 0, rows - 1);
    while (row > 0 && geometry.RowTop(row) > y) --row;
    while (row + 1 < rows && geometry.RowTop(row + 1) <= y) ++row;
    int column = std::clamp(static_cast<int>(x / geometry.column_pitch), 0, across - 1);
    while (column > 0 && geometry.ColumnLeft(column) > x) --column;
    return labels[static_cast<std::size_t>(row * across + column)];
  };
  for (const Dot& dot : paper.dots) {
    LabelSheet& label = label_at(dot.x, dot.y);
    label.dots.push_back({dot.x - label.left, dot.y - label.top});
  }
  for (const TextRun& run : paper.text) {
    LabelSheet& label = label_at(run.x, run.y);
    label.lines.push_back({run.x - label.left, run.y - label.top, run.text});
  }
  for (LabelSheet& label : labels) {
    // Runs come in printing order, which need not be reading order; the stable sort keeps that
    // order for text struck twice at one place.
    std::stable_sort(label.lines.begin(), label.lines.end(), [](const TextRun& a, const TextRun& b) {
      return std::tie(a.y, a.x) < std::tie(b.y, b.x);
    });
  }
  return labels;
}

std::vector<std::string> LineTexts(const LabelSheet& label) {
  std::vector<std::string> texts;
  texts.reserve(label.lines.size());
  for (const TextRun& run : label.lines) texts.push_back(run.text);
  return texts;
}

}  // namespace sw::preview
