#include "app/command_watch.h"

#include <string>

#include "system/outside_text.h"

namespace sw {
namespace {

constexpr int kWaitStepMs = 50;
// A printer that is not ready is asked again about once a second.
constexpr int kRetryWaitMs = 1000;

}  // namespace

void CommandWatch::EndAtASecondStop() {
  if (host_.StopRequests() >= 2 && on_second_stop) on_second_stop();
}

void CommandWatch::PrinterWaits() { EndAtASecondStop(); }

void CommandWatch::AfterWrite() { EndAtASecondStop(); }

ReadinessAnswer CommandWatch::PrinterNotReady(std::string_view reason, bool first) {
  // A stop signal or the end of --wait that cut the last query short counts at once.
  if (!first && GivenUp()) return ReadinessAnswer::kGiveUp;
  PrinterRefused(reason, first);
  return WaitBeforeRetry(kRetryWaitMs) ? ReadinessAnswer::kGiveUp : ReadinessAnswer::kAskAgain;
}

void CommandWatch::PrinterRefused(std::string_view reason, bool first) {
  if (!first) return;
  refused_since_ms_ = host_.NowMs();
  std::string line = "stripewright: the printer is not ready";
  if (!reason.empty()) line += ": " + ShowText(reason);
  if (refusal_is_final && refusal_is_final()) {
    line += "; it cannot come back\n";
  } else {
    line += "; asking again for up to " + std::to_string(wait_ms_ / 1000) + " s\n";
  }
  report_.Say(line);
}

bool CommandWatch::WaitBeforeRetry(int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += kWaitStepMs) {
    if (GivenUp()) return true;
    host_.Sleep(kWaitStepMs);
  }
  return GivenUp();
}

bool CommandWatch::GivenUp() {
  // A stop signal while the printer refuses: the label cannot be finished.
  if (host_.StopRequests() > 0) return true;
  if (refusal_is_final && refusal_is_final()) return true;
  return static_cast<std::uint64_t>(host_.NowMs() - refused_since_ms_) >= wait_ms_;
}

}  // namespace sw
