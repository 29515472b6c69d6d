#pragma once
// The paper cut into the labels of its stock: rows one pitch apart from the
// first line of the stream, and on multi-across stock the labels of a row
// side by side one column pitch apart from the left edge, whichever head's
// grid the paper is on. Today's stock is one label per inch, one across.
// Everything is assigned to the label on which its grid point lies (a dot's
// centre, a text run's top and first character), with positions made
// relative to that label's top left corner.
//
// The outlines stand where the stock stands when its first label's top
// left corner is at the head's first line and left margin: the profile's
// left and top offsets move the print within the labels, never the labels.

#include <string>
#include <vector>

#include "label/label_stock.h"
#include "preview/paper.h"

namespace sw::preview {

// Where the labels of a stock lie on a head's grid, in its units: steps
// down, columns across. A pitch need not be a whole number of steps.
struct StockGeometry {
  double pitch = 0;         // steps from one row's top to the next one's
  double width = 0;         // columns, one label's width
  double column_pitch = 0;  // columns from one label's left edge to the next one's
  int across = 1;

  // The top of row `row`, on the step nearest to row × pitch as the printer
  // places it, and the left edge of column `column`.
  int RowTop(int row) const;
  int ColumnLeft(int column) const;
  // The rows a paper of `length` steps covers: as many as it needs.
  int Rows(int length) const;
};
StockGeometry GeometryOf(const LabelStock& stock, const PrintHead& head);

struct LabelSheet {
  int top = 0;   // on the whole paper: the top of its row
  int left = 0;  // the left edge of its column
  std::vector<Dot> dots;
  std::vector<TextRun> lines;  // top to bottom, left to right
};

// One entry per label the paper covers, row by row and left to right in a
// row: as many rows as its length needs, so a stream that moves the paper
// exactly n pitches gives n rows.
std::vector<LabelSheet> SplitIntoLabels(const Paper& paper, const LabelStock& stock = {});

// The texts of a label's lines, top to bottom.
std::vector<std::string> LineTexts(const LabelSheet& label);

}  // namespace sw::preview
