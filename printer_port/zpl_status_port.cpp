/*
 * Asks the printer for its host status once the transport is ready, and replaces the transport's
 * answer only when the reply is unreadable or reports a fault.
 */
#include "printer_port/zpl_status_port.h"

#include "printer_port/zpl_host_status.h"

namespace sw {

PortAnswer ZplStatusPort::WithPrintersStatus(PortAnswer transport_answer) {
  if (transport_answer.Refused() || !transport_answer.Ready()) return transport_answer;
  const std::optional<std::string> answer = transport_->PortAsk(kZplHostStatusQuery, ZplHostStatusLength);
  if (!answer) return transport_answer;
  const std::optional<ZplHostStatus> status = ParseZplHostStatus(*answer);
  if (!status) return {kStatusSelected | kStatusIoError, "the printer's status answer cannot be read"};
  if (status->Ready()) return transport_answer;
  // Paper out wins when several conditions hold; the others share the time-out status and differ
  // only in the reason text.
  return {static_cast<std::uint8_t>(status->paper_out ? (kStatusSelected | kStatusOutOfPaper)
                                                      : (kStatusSelected | kStatusTimeOut)),
          "printer " + status->Reason()};
}

}  // namespace sw
