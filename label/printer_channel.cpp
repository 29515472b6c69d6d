#include "label/printer_channel.h"

#include <algorithm>

namespace sw {
namespace {

// While the printer refuses, the channel asks it again about once a second.
constexpr int kRetryWaitMs = 1000;

bool Refused(std::uint8_t status) { return (status & kStatusFaultMask) != 0; }

// "label 3 may not have printed", "labels 4 to 8 may not have printed".
std::string DoubtText(const PrinterChannel::LabelsInDoubt& doubt) {
  std::string text = doubt.first == doubt.last
                         ? "label " + std::to_string(doubt.first)
                         : "labels " + std::to_string(doubt.first) + " to " + std::to_string(doubt.last);
  return text + " of the job may not have printed (the printer did not confirm it read them)";
}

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
  SendBytes(std::span<const std::uint8_t>(buffer_.data(), fill_));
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

bool PrinterChannel::ShowRefusalAndWait() {
  // A job the printer's side has ended cannot be asked back.
  if (port_.PortJobLost()) return true;
  const bool first = !refusing_;
  refusing_ = true;
  // An Esc that cut the last attempt short counts at once.
  if (!first && watch_.GivenUp()) return true;
  watch_.PrinterRefused(port_.PortReason(), first);
  return watch_.WaitBeforeRetry(kRetryWaitMs);
}

template <class Attempt>
PrinterChannel::Outcome PrinterChannel::Persist(Attempt attempt) {
  std::uint8_t status = attempt();
  if (!Refused(status)) return Outcome::kAtOnce;
  while (Refused(status)) {
    if (ShowRefusalAndWait()) return GiveUp();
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
    job_bytes_ -= std::min(job_bytes_, label_bytes_);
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

void PrinterChannel::SendBytes(std::span<const std::uint8_t> bytes) {
  // After the user gave the printer up, nothing more is offered to it until a
  // readiness check finds it ready again.
  while (!bytes.empty() && !aborted_) {
    const PortPrinted printed = port_.PortPrintBytes(bytes);
    const std::size_t taken = std::min(printed.taken, bytes.size());
    if (taken > 0) {
      for (const std::uint8_t byte : bytes.first(taken)) command_state_.Take(byte);
      label_bytes_ += taken;
      job_bytes_ += taken;
      bytes = bytes.subspan(taken);
      refusing_ = false;
      watch_.PrinterTook();
    }
    NoteBytesInDoubt();
    // A refused byte is offered again until the printer takes it, so a label
    // never comes out with bytes missing; what was simply not taken yet is
    // offered again at once.
    if ((taken == 0 || Refused(printed.status)) && ShowRefusalAndWait()) GiveUp();
  }
}

bool PrinterChannel::NoteBytesInDoubt() {
  const std::uint64_t in_doubt = port_.PortTakeBytesInDoubt();
  if (in_doubt == 0) return false;
  const std::uint64_t from = job_bytes_ - std::min(in_doubt, job_bytes_);
  if (!doubt_from_ || from < *doubt_from_) doubt_from_ = from;
  // The doubt reaches as far as the printer had taken when the port found
  // out: into the label that was printing then.
  doubt_until_ = std::max(doubt_until_, job_bytes_);
  return true;
}

bool PrinterChannel::Drain() {
  if (aborted_) return false;
  // The notice goes once the printer has taken everything after all.
  const Outcome drained = Persist([&] {
    const std::uint8_t status = port_.PortDrain();
    NoteBytesInDoubt();
    return status;
  });
  if (drained == Outcome::kAfterRefusals) watch_.PrinterTook();
  return drained != Outcome::kGivenUp;
}

void PrinterChannel::FinishLabel() {
  if (!Drain()) return;
  label_ends_.push_back(job_bytes_);
  MarkLabelEnd();
}

void PrinterChannel::FinishJob() {
  if (Drain()) {
    MarkLabelEnd();
    // The port ends the job where the printer keeps a list of them, or asks
    // the printer whether it has read the whole job where it can say so; a
    // printer that lost some of it cannot be asked again.
    const Outcome ended = Persist([&] {
      const std::uint8_t status = port_.PortEndJob();
      return NoteBytesInDoubt() ? kStatusTaken : status;
    });
    if (ended == Outcome::kAfterRefusals) watch_.PrinterTook();
  }
  ClosePort();
  NoteBytesInDoubt();
  EndJobAccount();
}

void PrinterChannel::EndJobAccount() {
  if (doubt_from_) {
    const auto finished = static_cast<std::uint64_t>(label_ends_.size());
    // The first label with a byte in doubt is the one after the last label
    // that ended before it; the last is the one that was printing when the
    // doubt arose.
    const auto before = static_cast<std::uint64_t>(
        std::upper_bound(label_ends_.begin(), label_ends_.end(), *doubt_from_) - label_ends_.begin());
    const auto ended_before_last = static_cast<std::uint64_t>(
        std::lower_bound(label_ends_.begin(), label_ends_.end(), doubt_until_) - label_ends_.begin());
    if (before < finished) {
      doubt_ = {before + 1, std::min(finished, ended_before_last + 1)};
      const std::string reason = port_.PortReason();
      give_up_reason_ = (reason.empty() ? std::string() : reason + "; ") + DoubtText(doubt_);
      job_summary_ = DoubtText(doubt_);
      aborted_ = true;
    }
  }
  ForgetJobBytes();
}

void PrinterChannel::ForgetJobBytes() {
  doubt_from_.reset();
  doubt_until_ = 0;
  label_ends_.clear();
  job_bytes_ = 0;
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
  // A job begins: what a job given up before counted is forgotten.
  doubt_ = {};
  ForgetJobBytes();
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
  // Handed over is not yet printed: a pipe or a queue of the kernel's may
  // hold the bytes for a printer that never reads them.
  if (Refused(port_.PortDrain())) return cut;
  cut.left = CutLabel::Left::kFinished;
  return cut;
}

}  // namespace sw
