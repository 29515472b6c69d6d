#include "preview/label_sheet.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace sw::preview {

std::vector<LabelSheet> SplitIntoLabels(const Paper& paper) {
  const int pitch = HeadFor(paper.pins).steps_per_inch;
  const int length = PaperLength(paper);
  const int count = (length + pitch - 1) / pitch;
  std::vector<LabelSheet> labels(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) labels[static_cast<std::size_t>(i)].top = i * pitch;

  for (const Dot& dot : paper.dots) {
    LabelSheet& label = labels[static_cast<std::size_t>(dot.y / pitch)];
    label.dots.push_back({dot.x, dot.y - label.top});
  }
  for (const TextRun& run : paper.text) {
    LabelSheet& label = labels[static_cast<std::size_t>(run.y / pitch)];
    label.lines.push_back({run.x, run.y - label.top, run.text});
  }
  for (LabelSheet& label : labels) {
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
