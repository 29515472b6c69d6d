#include "printer_port/status_asking_port.h"

namespace sw {
namespace {

constexpr std::string_view kSilent = "the printer does not answer its status question: paper, ribbon or head?";

}  // namespace

std::uint8_t StatusAskingPort::WithPrintersStatus(std::uint8_t transport_status) {
  reason_.clear();
  if ((transport_status & kStatusFaultMask) != 0 || !IsReadyStatus(transport_status) || one_way_) {
    return transport_status;
  }
  const std::optional<std::string> answer = transport_->PortAsk(
      question_.Question(), [this](std::string_view got) { return question_.AnswerLength(got); },
      kStatusAnswerWait);
  if (!answer) {
    if (!answered_) {
      one_way_ = true;
      return transport_status;
    }
    reason_ = kSilent;
    return kStatusTimedOut;
  }
  answered_ = true;
  StatusReading reading = question_.Read(*answer);
  if (IsReadyStatus(reading.status)) return transport_status;
  reason_ = std::move(reading.reason);
  return reading.status;
}

std::uint8_t StatusAskingPort::PortStatus() { return WithPrintersStatus(transport_->PortStatus()); }

std::uint8_t StatusAskingPort::PortDrain() { return WithPrintersStatus(transport_->PortDrain()); }

void StatusAskingPort::PortClose() {
  transport_->PortClose();
  answered_ = false;
  one_way_ = false;
}

std::string StatusAskingPort::PortReason() const { return reason_.empty() ? transport_->PortReason() : reason_; }

}  // namespace sw
