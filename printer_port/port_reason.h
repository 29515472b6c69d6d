#pragma once
// Why a printer target failed, in words a user can act on. A reason goes on
// one screen line, so it names the target first and says what went wrong
// right after it.

#include <cstddef>
#include <string>
#include <string_view>

namespace sw {

// The width of the screen line a reason is shown on.
inline constexpr std::size_t kReasonWidth = 78;

// "TARGET: WHAT". When the whole would not fit on the line, the middle of
// the target is left out ("ipp://printserv...ers/labels: ...") so that its
// start and what went wrong are still seen whole. Control characters show as "?".
std::string PortReasonText(std::string_view target, std::string_view what);

// Plain words for an errno value from opening or writing a printer target
// ("permission denied", "connection refused"); transports add their hints.
std::string ErrorWords(int error);

}  // namespace sw
