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

  std::uint8_t PortPrintByte(std::uint8_t byte) override { return transport_->PortPrintByte(byte); }
  PortPrinted PortPrintBytes(std::span<const std::uint8_t> bytes) override {
    return transport_->PortPrintBytes(bytes);
  }
  std::uint8_t PortStatus() override;
  std::uint8_t PortDrain() override;
  void PortClose() override { transport_->PortClose(); }
  std::uint64_t PortTakeBytesInDoubt() override { return transport_->PortTakeBytesInDoubt(); }
  std::uint8_t PortEndJob() override { return transport_->PortEndJob(); }
  bool PortJobLost() const override { return transport_->PortJobLost(); }
  std::string PortReason() const override;
  void SetWatch(PortWatch watch) override { transport_->SetWatch(std::move(watch)); }
  void PortJobTitle(std::string_view title) override { transport_->PortJobTitle(title); }
  std::string PortJobSummary() const override { return transport_->PortJobSummary(); }
  std::optional<std::string> PortAsk(std::string_view question,
                                     const std::function<std::size_t(std::string_view)>& answer_length) override {
    return transport_->PortAsk(question, answer_length);
  }

 private:
  // The transport's answer when it is a refusal, else the printer's own.
  std::uint8_t WithPrintersStatus(std::uint8_t transport_status);

  std::unique_ptr<PrinterPort> transport_;
  std::string reason_;  // the printer's own, while it says it is not ready
};

}  // namespace sw
