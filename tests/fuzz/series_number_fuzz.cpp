// Reading and writing series numbers: any text reads without undefined
// behaviour, writing is stable under reading back, and whole numbers of up
// to 11 digits come back exactly.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lists/series_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sw::SeriesNumber value = sw::SeriesNumber::Read(text);
  const std::string written = value.ToText();
  const sw::SeriesNumber next = value.PlusOne();
  (void)next.ToText();
  (void)(value < next);

  // A written text of a plain whole number of up to 11 digits reads back to
  // a value that writes the same text.
  const std::string_view digits = written[0] == '-' ? std::string_view(written).substr(1) : written;
  if (digits.size() <= 11 && written != "-0") {
    const sw::SeriesNumber again = sw::SeriesNumber::Read(written);
    if (again.ToText() != written) std::abort();
    // Whole values below 2^40 count up by exactly one.
    const long long n = std::stoll(written);
    if (sw::SeriesNumber::FromInteger(n) == value) {
      if (again.PlusOne().ToText() != std::to_string(n + 1)) std::abort();
    }
  }
  return 0;
}
