#pragma once
// A reason, or any other line the printer side words, as the screen shows
// it. The printer side words it whole, in UTF-8, naming the target first
// ("ipp://printserver:631/printers/labels: no user name or password ...");
// the screen has code page 437 cells and one line of them.

#include <cstddef>
#include <string>
#include <string_view>

namespace sw {

// The width of the screen line a reason is shown on.
inline constexpr std::size_t kReasonWidth = 78;

// The cells for `text`: each character as its code page 437 cell ("é" is
// 0x82), "?" for a character code page 437 lacks, a byte that is not UTF-8
// or a control character. When more cells than `width` remain, the middle
// of the target (what comes before the first ": ") is left out
// ("ipp://printserver:631...ers/labels: ...") so that its start (scheme and
// host, or device) and what went wrong are still seen whole. Where even
// that is too long, the scheme and host or the device stay whole (while
// they take at most half the width) and what went wrong loses its end. A
// text with no target before ": ", or whose words after it leave the
// target no room, keeps its start and loses its end ("labels 1 to 2 of the
// job ma...").
std::string ReasonLine(std::string_view text, std::size_t width = kReasonWidth);

}  // namespace sw
