#include "value_printers.h"

#include <ios>

namespace sw {

void PrintTo(const SeriesNumber& value, std::ostream* out) {
  const std::ios_base::fmtflags flags = out->flags();
  *out << value.ToText() << " (" << (value.Negative() ? "negative" : "positive") << ", exponent "
       << static_cast<int>(value.Exponent()) << ", fraction 0x" << std::hex << value.Fraction() << ")";
  out->flags(flags);
}

}  // namespace sw
