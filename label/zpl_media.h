#pragma once
// How a thermal label printer is to handle its media for a job.

#include <optional>

namespace sw {

// The media settings a profile may give a thermal printer; each one left
// out is left as the printer has it.
struct ZplMedia {
  enum class Tracking { kContinuous, kGap, kMark };
  enum class Method { kDirect, kTransfer };
  std::optional<Tracking> tracking;  // ^MN
  std::optional<Method> method;      // ^MT
  std::optional<int> darkness;       // ~SD, 0 to 30
  std::optional<int> speed;          // ^PR, inches per second

  bool operator==(const ZplMedia&) const = default;
};

}  // namespace sw
