/*
 * Steps from one number to the other with PlusOne, keeping each number's text until the next would
 * pass the end; texts gathered before a fault stay in the result.
 */
#include "lists/series_count.h"

#include "lists/series_number.h"
#include "label/code39.h"

namespace sw {

CountedSeries CountSeries(std::string_view from, std::string_view to, std::uint64_t max_labels,
                          const Code39Options& code39) {
  CountedSeries series;
  SeriesNumber current = SeriesNumber::Read(from);
  const SeriesNumber end = SeriesNumber::Read(to);
  if (Code39Length(current.ToText(), code39) > kMaxLabelText) {
    series.fault = CountedSeries::Fault::kTooLong;
    return series;
  }
  for (;;) {
    series.texts.push_back(current.ToText());
    const SeriesNumber next = current.PlusOne();
    if (next > end) return series;
    if (next == current) {
      series.fault = CountedSeries::Fault::kNeverEnds;
      series.stuck_at = current.ToText();
      return series;
    }
    // Tested only when another label is due, so exactly max_labels labels still pass.
    if (series.texts.size() >= max_labels) {
      series.fault = CountedSeries::Fault::kTooMany;
      return series;
    }
    current = next;
  }
}

}  // namespace sw
