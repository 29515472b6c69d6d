#include "label/printer_channel.h"

#include "label/printer_commands.h"

namespace sw {
namespace {

// While the printer refuses, the channel asks it again about once a second.
constexpr int kRetryWaitMs = 1000;

bool Refused(std::uint8_t status) { return (status & kStatusFaultMask) != 0; }

}  // namespace

PrinterChannel::PrinterChannel(PrinterPort& port, PrinterWatch& watch) : port_(port), watch_(watch) {
  port_.SetWatch([this] { return PortMayWait(); });
}

bool PrinterChannel::PortMayWait() {
  watch_.PrinterWaits();
  // Once the printer has refused, every wait gives way to the watch.
  return !(refusing_ && watch_.GivenUp());
}

void PrinterChannel::Flush() {
  watch_.BeforeSending();
  for (std::size_t i = 0; i < fill_; ++i) SendByte(buffer_[i]);
  fill_ = 0;
}

void PrinterChannel::Append(std::uint8_t byte) {
  buffer_[fill_++] = byte;
  if (fill_ == kChannelBufferSize) Flush();
}

void PrinterChannel::EndWrite() {
  Flush();
  watch_.AfterWrite();
}

void PrinterChannel::Write(std::string_view bytes) {
  for (const char c : bytes) Append(static_cast<std::uint8_t>(c));
  EndWrite();
}

void PrinterChannel::WriteLine(std::string_view bytes) {
  for (const char c : bytes) Append(static_cast<std::uint8_t>(c));
  for (const char c : kLineEnd) Append(static_cast<std::uint8_t>(c));
  EndWrite();
}

template <class Attempt>
PrinterChannel::Outcome PrinterChannel::Persist(Attempt attempt) {
  std::uint8_t status = attempt();
  if (!Refused(status)) return Outcome::kAtOnce;
  while (Refused(status)) {
    // A job the printer's side has ended cannot be asked back.
    if (port_.PortJobLost()) return GiveUp();
    const bool first = !refusing_;
    refusing_ = true;
    // An Esc that cut the last attempt short counts at once.
    if (!first && watch_.GivenUp()) return GiveUp();
    watch_.PrinterRefused(port_.PortReason(), first);
    if (watch_.WaitBeforeRetry(kRetryWaitMs)) return GiveUp();
    status = attempt();
  }
  refusing_ = false;
  return Outcome::kAfterRefusals;
}

PrinterChannel::Outcome PrinterChannel::GiveUp() {
  refusing_ = false;
  aborted_ = true;
  give_up_reason_ = port_.PortReason();
  cut_bytes_ = label_bytes_;
  cut_taken_back_ = label_bytes_ > 0 && port_.PortTakeBack(label_bytes_);
  if (cut_taken_back_) {
    // The port holds whole labels only again.
    command_state_ = label_start_;
    label_bytes_ = 0;
  }
  // What the printer still expects of the command it was left inside, and
  // the feed to the next label's top.
  owed_ = command_state_.Completion();
  return Outcome::kGivenUp;
}

void PrinterChannel::MarkLabelEnd() {
  label_bytes_ = 0;
  label_start_ = command_state_;
}

void PrinterChannel::SendByte(std::uint8_t byte) {
  // After the user gave the printer up, nothing more is offered to it until a
  // readiness check finds it ready again.
  if (aborted_) return;
  // A refused byte is offered again until the printer takes it, so a label
  // never comes out with bytes missing.
  if (Persist([&] { return port_.PortPrintByte(byte); }) == Outcome::kGivenUp) return;
  command_state_.Take(byte);
  ++label_bytes_;
  watch_.PrinterTook();
}

void PrinterChannel::FinishLabel() {
  if (aborted_) return;
  // The notice goes once the printer has taken everything after all.
  const Outcome outcome = Persist([&] { return port_.PortDrain(); });
  if (outcome == Outcome::kGivenUp) return;
  if (outcome == Outcome::kAfterRefusals) watch_.PrinterTook();
  MarkLabelEnd();
}

void PrinterChannel::FinishJob() {
  FinishLabel();
  // A printer that keeps a list of jobs closes the job: asked as a drain is.
  if (!aborted_ && Persist([&] { return port_.PortEndJob(); }) == Outcome::kAfterRefusals) watch_.PrinterTook();
  ClosePort();
}

void PrinterChannel::ClosePort() {
  port_.PortClose();
  if (std::string summary = port_.PortJobSummary(); !summary.empty()) job_summary_ = std::move(summary);
}

std::string PrinterChannel::TakeJobSummary() {
  std::string summary = std::move(job_summary_);
  job_summary_.clear();
  return summary;
}

bool PrinterChannel::CheckPrinterReady() {
  aborted_ = false;
  for (bool first = true;; first = false) {
    watch_.CheckingPrinter();
    if (IsReadyStatus(port_.PortStatus())) break;
    // From the first answer that it is not ready, a wait for the port
    // gives way to the watch.
    refusing_ = true;
    const std::string reason = port_.PortReason();
    if (watch_.PrinterNotReady(reason, first) == ReadinessAnswer::kGiveUp) {
      refusing_ = false;
      aborted_ = true;
      give_up_reason_ = reason;
      ClosePort();
      return false;
    }
  }
  refusing_ = false;
  watch_.PrinterReady();
  cut_bytes_ = 0;
  cut_taken_back_ = false;
  // A printer given up inside a label gets the rest of its command first,
  // and the feed to the next label's top.
  if (!owed_.empty()) {
    const std::string owed = std::move(owed_);
    owed_.clear();
    Write(owed);
  }
  if (aborted_) return false;
  MarkLabelEnd();
  return true;
}

PrinterChannel::CutLabel PrinterChannel::FinishCutLabel() {
  CutLabel cut{.left = CutLabel::Left::kNothing, .bytes = cut_bytes_};
  if (!aborted_) return cut;
  if (cut_taken_back_) {
    cut.left = CutLabel::Left::kTakenBack;
    return cut;
  }
  if (owed_.empty()) return cut;
  cut.left = CutLabel::Left::kInside;
  if (!IsReadyStatus(port_.PortStatus())) return cut;
  // Each byte once: a printer that refuses one is left as it stands.
  for (const char c : owed_) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (Refused(port_.PortPrintByte(byte))) {
      owed_ = command_state_.Completion();
      return cut;
    }
    command_state_.Take(byte);
  }
  owed_.clear();
  cut.left = CutLabel::Left::kFinished;
  return cut;
}

}  // namespace sw
