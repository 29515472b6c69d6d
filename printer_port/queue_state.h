#pragma once
// Whether a spooler's queue can print a job now, from what the spooler says
// of it, and why not in words a user can act on.

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// What Get-Printer-Attributes answers for a queue.
struct QueueState {
  bool accepting = true;             // printer-is-accepting-jobs
  int state = 3;                     // printer-state: 3 idle, 4 processing, 5 stopped
  std::vector<std::string> reasons;  // printer-state-reasons as sent ("media-empty-error")
  std::string message;               // printer-state-message
};

inline constexpr int kQueueStopped = 5;

struct QueueReadiness {
  std::uint8_t status;  // 0x90 when ready; else with a fault bit
  std::string words;    // why not ready ("stopped by the administrator"); empty when ready
};

// A queue is not ready while it does not accept jobs, while it is stopped,
// or while one of its reasons is one the spooler reports as an error (the
// printer off line, out of paper, jammed, paused, ...).
QueueReadiness ReadinessOf(const QueueState& state);

}  // namespace sw
