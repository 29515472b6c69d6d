#include "server/server_watch.h"

#include <chrono>
#include <thread>

namespace sw {
namespace {

// How often a wait looks whether the job may be given up.
constexpr int kWaitStepMs = 50;
// How often a printer that is not ready is asked again.
constexpr int kReadinessRetryMs = 1000;

}  // namespace

void ServerWatch::PrinterRefused(std::string_view reason, bool first) {
  // Called about once a second while the printer refuses, so a reason
  // that changes (off line, then out of paper) is recorded as it does.
  static_cast<void>(first);
  hooks_.refused(reason);
  refusing_ = true;
}

void ServerWatch::PrinterTook() {
  if (hooks_.sent) hooks_.sent();
  if (!refusing_) return;
  refusing_ = false;
  hooks_.took();
}

ReadinessAnswer ServerWatch::PrinterNotReady(std::string_view reason, bool first) {
  PrinterRefused(reason, first);
  return WaitBeforeRetry(kReadinessRetryMs) ? ReadinessAnswer::kGiveUp : ReadinessAnswer::kAskAgain;
}

bool ServerWatch::WaitBeforeRetry(int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += kWaitStepMs) {
    if (GivenUp()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStepMs));
  }
  return GivenUp();
}

}  // namespace sw
