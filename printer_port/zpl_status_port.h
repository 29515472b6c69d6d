#pragma once
// A thermal printer's readiness from the printer itself: in front of the
// transport, every readiness check and every drain at the end of a label
// also asks the printer for its host status (~HS), so that paper out,
// ribbon out, an open head, a pause or a full buffer hold the job with that
// reason as an off-line printer does. A target that cannot answer counts
// as ready, as every one-way target does.

#include <memory>

#include "printer_port/printer_port.h"

namespace sw {

class ZplStatusPort : public PrinterPort {
 public:
  explicit ZplStatusPort(std::unique_ptr<PrinterPort> transport) : transport_(std::move(transport)) {}

  PortPrinted PortPrintBytes(std::span<const std::uint8_t> bytes) override {
    return transport_->PortPrintBytes(bytes);
  }
  PortAnswer PortStatus() override { return WithPrintersStatus(transport_->PortStatus()); }
  PortAnswer PortDrain() override { return WithPrintersStatus(transport_->PortDrain()); }
  bool PortTakeBack(std::uint64_t bytes) override { return transport_->PortTakeBack(bytes); }
  void PortClose() override { transport_->PortClose(); }
  void SetWatch(PortWatch watch) override { transport_->SetWatch(std::move(watch)); }
  std::optional<std::string> PortAsk(std::string_view question,
                                     const std::function<std::size_t(std::string_view)>& answer_length) override {
    return transport_->PortAsk(question, answer_length);
  }
  PrinterJobPort* Jobs() override { return transport_->Jobs(); }

 private:
  // The transport's answer when it is a refusal, else the printer's own.
  PortAnswer WithPrintersStatus(PortAnswer transport_answer);

  std::unique_ptr<PrinterPort> transport_;
};

}  // namespace sw
