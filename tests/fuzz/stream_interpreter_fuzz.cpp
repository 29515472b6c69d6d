// The preview's interpreter on arbitrary streams, for either head: a clear
// error or a paper, never a crash; a refused stream draws nothing; and the
// stream fed in two pieces reads exactly as the whole of it.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "preview/label_sheet.h"
#include "preview/stream_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks the head and where the stream is cut in two.
  const sw::preview::PinKind pins =
      (data[0] & 1) != 0 ? sw::preview::PinKind::kTwentyFour : sw::preview::PinKind::kNine;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  const std::size_t cut = (data[0] >> 1) % (stream.size() + 1);

  const sw::preview::ParseResult result = sw::preview::ParsePrinterStream(stream, pins);
  sw::preview::StreamInterpreter pieces(pins);
  pieces.Feed(stream.first(cut));
  pieces.Feed(stream.subspan(cut));
  const sw::preview::ParseResult in_pieces = std::move(pieces).Finish();

  if (result.error.has_value() != in_pieces.error.has_value()) std::abort();
  if (result.paper.dots != in_pieces.paper.dots || result.paper.text != in_pieces.paper.text ||
      result.paper.feed != in_pieces.paper.feed) {
    std::abort();
  }
  if (result.error) {
    if (result.error->offset != in_pieces.error->offset ||
        result.error->message != in_pieces.error->message) {
      std::abort();
    }
    if (!result.paper.dots.empty() || !result.paper.text.empty()) std::abort();
    if (result.error->offset > stream.size() || result.error->message.empty()) std::abort();
    return 0;
  }
  for (const sw::preview::LabelSheet& label : sw::preview::SplitIntoLabels(result.paper)) {
    (void)sw::preview::LineTexts(label);
  }
  return 0;
}
