/*
 * Gives each job state its word as a string literal, so the returned view never dangles.
 */
#include "server/job.h"

namespace sw {

std::string_view JobStateName(JobState state) {
  switch (state) {
    case JobState::kQueued: return "queued";
    case JobState::kPrinting: return "printing";
    case JobState::kWaiting: return "waiting";
    case JobState::kPrinted: return "printed";
    case JobState::kGivenUp: return "given-up";
    case JobState::kCancelled: return "cancelled";
  }
  // Reached only by a value outside the enumerators.
  return "queued";
}

}  // namespace sw
