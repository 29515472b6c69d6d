/*
 * Passes a transport's status on, but when that status is ready asks the printer too and lets its
 * answer overrule it. The reason kept here covers only the printer's own refusals; otherwise the
 * transport's reason is given.
 */
#include "printer_port/zpl_status_port.h"

#include "printer_port/zpl_host_status.h"

namespace sw {

std::uint8_t ZplStatusPort::WithPrintersStatus(std::uint8_t transport_status) {
  // Cleared first, so that an old printer reason cannot hide a newer one from the transport.
  reason_.clear();
  if ((transport_status & kStatusFaultMask) != 0 || !IsReadyStatus(transport_status)) return transport_status;
  const std::optional<std::string> answer = transport_->PortAsk(kZplHostStatusQuery, ZplHostStatusLength);
  // No answer leaves the transport's status standing.
  if (!answer) return transport_status;
  const std::optional<ZplHostStatus> status = ParseZplHostStatus(*answer);
  if (!status) {
    reason_ = "the printer's status answer cannot be read";
    return kStatusSelected | kStatusIoError;
  }
  if (status->Ready()) return transport_status;
  reason_ = "printer " + status->Reason();
  return status->paper_out ? (kStatusSelected | kStatusOutOfPaper) : (kStatusSelected | kStatusTimeOut);
}

std::uint8_t ZplStatusPort::PortStatus() { return WithPrintersStatus(transport_->PortStatus()); }

std::uint8_t ZplStatusPort::PortDrain() { return WithPrintersStatus(transport_->PortDrain()); }

std::string ZplStatusPort::PortReason() const { return reason_.empty() ? transport_->PortReason() : reason_; }

}  // namespace sw
