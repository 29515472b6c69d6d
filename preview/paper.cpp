/*
 * Measures a paper in its head's own units: the fixed width, and the length that feed and print
 * together need.
 */
#include "preview/paper.h"

#include <algorithm>

namespace sw::preview {

int PaperWidthColumns(const PrintHead& head) { return kPaperWidthInches * head.columns_per_inch; }

int PaperLength(const Paper& paper) {
  const int character_height = HeadFor(paper.pins).character_height;
  int length = paper.feed;
  // Length is an exclusive end: a dot on step 215 needs 216 steps.
  for (const Dot& dot : paper.dots) length = std::max(length, dot.y + 1);
  for (const TextRun& run : paper.text) length = std::max(length, run.y + character_height);
  return length;
}

}  // namespace sw::preview
