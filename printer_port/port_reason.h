#pragma once
// Why a printer target failed, in words a user can act on. A reason names
// the target first and says what went wrong right after it, whole: the
// screen fits it to its line, standard error takes it as it is.

#include <string>
#include <string_view>

namespace sw {

// "TARGET: WHAT". Control characters show as "?".
std::string PortReasonText(std::string_view target, std::string_view what);

// Plain words for an errno value from opening or writing a printer target
// ("permission denied", "connection refused"); transports add their hints.
std::string ErrorWords(int error);

}  // namespace sw
