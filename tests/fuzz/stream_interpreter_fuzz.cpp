// The preview's interpreter on arbitrary streams: a clear error or a paper,
// never a crash; a refused stream draws nothing.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "preview/label_sheet.h"
#include "preview/stream_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sw::preview::ParseResult result =
      sw::preview::ParsePrinterStream(std::span<const std::uint8_t>(data, size));
  if (result.error) {
    if (!result.paper.dots.empty() || !result.paper.text.empty()) std::abort();
    if (result.error->offset > size || result.error->message.empty()) std::abort();
    return 0;
  }
  for (const sw::preview::LabelSheet& label : sw::preview::SplitIntoLabels(result.paper)) {
    (void)sw::preview::LineTexts(label);
  }
  return 0;
}
