/*
 * Lets the transport's ready answer stand only when the printer's own status agrees or the printer
 * counts as one-way, a verdict kept from call to call until the port is closed.
 */
#include "printer_port/status_asking_port.h"

namespace sw {
namespace {

constexpr std::string_view kSilent = "the printer does not answer its status question: paper, ribbon or head?";

}  // namespace

PortAnswer StatusAskingPort::WithPrintersStatus(PortAnswer transport_answer) {
  if (transport_answer.Refused() || !transport_answer.Ready() || one_way_) return transport_answer;
  const std::optional<std::string> answer = transport_->PortAsk(
      question_.Question(), [this](std::string_view got) { return question_.AnswerLength(got); },
      kStatusAnswerWait);
  if (!answer) {
    if (!answered_) {
      one_way_ = true;
      return transport_answer;
    }
    return {.status = kStatusTimedOut, .reason = std::string(kSilent), .printer_holds = true};
  }
  // Set before the answer is judged, so even one that reads as a fault makes a later silence a
  // time-out, not one-way.
  answered_ = true;
  PortAnswer printers = question_.Read(*answer);
  if (printers.Ready()) return transport_answer;
  printers.printer_holds = true;
  return printers;
}

void StatusAskingPort::PortClose() {
  transport_->PortClose();
  answered_ = false;
  one_way_ = false;
}

}  // namespace sw
