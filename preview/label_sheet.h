#pragma once
// The paper cut into labels: the stock is one label per inch, starting at
// the first line of the stream, whichever head's grid the paper is on.
// Everything is assigned to the label on which its grid point lies (a dot's
// centre, a text run's top), with positions made relative to that label's
// top edge.

#include <string>
#include <vector>

#include "preview/paper.h"

namespace sw::preview {

struct LabelSheet {
  int top = 0;  // on the whole paper, a multiple of the head's inch
  std::vector<Dot> dots;
  std::vector<TextRun> lines;  // top to bottom, left to right
};

// One entry per label the paper covers: as many as its length needs, so a
// stream that moves the paper exactly n inches gives n labels.
std::vector<LabelSheet> SplitIntoLabels(const Paper& paper);

// The texts of a label's lines, top to bottom.
std::vector<std::string> LineTexts(const LabelSheet& label);

}  // namespace sw::preview
