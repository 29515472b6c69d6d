#include "preview/paper.h"

#include <algorithm>

namespace sw::preview {

int PaperLength(const Paper& paper) {
  int length = paper.feed;
  for (const Dot& dot : paper.dots) length = std::max(length, dot.y + 1);
  for (const TextRun& run : paper.text) length = std::max(length, run.y + kCharacterHeight);
  return length;
}

}  // namespace sw::preview
