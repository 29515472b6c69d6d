#pragma once
// A printer's readiness from the printer itself: in front of the
// transport, every readiness check and every drain at the end of a label
// also asks the printer its language's status question, so that what the
// printer says (paper out, ribbon out, an open head, a pause, a full
// buffer) holds the job with that reason as an off-line printer does.
//
// A target that has not answered on this connection (since the port was
// last closed) and does not answer now counts as one-way, as every
// one-way target does, and is not asked again on it. One that has
// answered and then does not within a short time is not ready: a printer
// that has gone silent is more often out of paper or ribbon, or has its
// head open, than well.

#include <chrono>
#include <memory>

#include "printer_port/printer_port.h"
#include "printer_port/status_question.h"

namespace sw {

// How long a printer that answers takes at most to answer: a label
// printer answers its status question within a few tenths of a second,
// even at 9600 baud.
inline constexpr std::chrono::milliseconds kStatusAnswerWait{1000};

class StatusAskingPort : public PrinterPort {
 public:
  // `question` outlives the port.
  StatusAskingPort(std::unique_ptr<PrinterPort> transport, const StatusQuestion& question)
      : transport_(std::move(transport)), question_(question) {}

  PortPrinted PortPrintBytes(std::span<const std::uint8_t> bytes) override {
    return transport_->PortPrintBytes(bytes);
  }
  PortAnswer PortStatus() override { return WithPrintersStatus(transport_->PortStatus()); }
  PortAnswer PortDrain() override { return WithPrintersStatus(transport_->PortDrain()); }
  bool PortTakeBack(std::uint64_t bytes) override { return transport_->PortTakeBack(bytes); }
  PortQueue PortGiveUp() override { return transport_->PortGiveUp(); }
  void PortClose() override;
  void SetWatch(PortWatch watch) override { transport_->SetWatch(std::move(watch)); }
  std::optional<std::string> PortAsk(std::string_view question,
                                     const std::function<std::size_t(std::string_view)>& answer_length,
                                     std::chrono::milliseconds within) override {
    return transport_->PortAsk(question, answer_length, within);
  }
  PrinterJobPort* Jobs() override { return transport_->Jobs(); }

 private:
  // The transport's answer when it is a refusal, else the printer's own:
  // every byte it was given is at hand then, and it holds what it took.
  PortAnswer WithPrintersStatus(PortAnswer transport_answer);

  std::unique_ptr<PrinterPort> transport_;
  const StatusQuestion& question_;
  // Whether the printer has answered since the port was last closed, and
  // whether it is taken as one that cannot answer until then.
  bool answered_ = false;
  bool one_way_ = false;
};

}  // namespace sw
