#include "channel/printer_channel.h"

#include <algorithm>

namespace sw {
namespace {

// While the printer refuses, the channel asks it again about once a second.
constexpr int kRetryWaitMs = 1000;

constexpr std::string_view kLineEnd = "\r\n";

// The tracker of a channel told no language: it follows nothing, and a
// give-up is owed nothing.
class NoCommands final : public CommandTracker {
 public:
  void Take(std::uint8_t) override {}
  std::string Completion() const override { return {}; }
  std::unique_ptr<CommandTracker> Copy() const override { return std::make_unique<NoCommands>(); }
};

// "label 3 may not have printed", "labels 4 to 8 may not have printed";
// with why, where the port said it (a spooler's job never closed).
std::string DoubtText(const PrinterChannel::LabelsInDoubt& doubt, std::string_view why = {}) {
  std::string text = doubt.first == doubt.last
                         ? "label " + std::to_string(doubt.first)
                         : "labels " + std::to_string(doubt.first) + " to " + std::to_string(doubt.last);
  if (!why.empty()) return text + " of the job may not have printed: " + std::string(why);
  return text + " of the job may not have printed (the printer did not confirm it read them)";
}

}  // namespace

PrinterChannel::PrinterChannel(PrinterPort& port, PrinterWatch& watch)
    : port_(port), watch_(watch), tracker_(std::make_unique<NoCommands>()), label_start_(tracker_->Copy()) {
  port_.SetWatch([this] { return PortMayWait(); });
}

void PrinterChannel::FollowCommands(std::unique_ptr<CommandTracker> tracker) {
  tracker_ = std::move(tracker);
  label_start_ = tracker_->Copy();
}

void PrinterChannel::ResumeInside(std::unique_ptr<CommandTracker> where) {
  tracker_ = std::move(where);
  owed_ = tracker_->UnsureCompletion();
  label_start_ = tracker_->Copy();
}

bool PrinterChannel::Note(const PortAnswer& answer) {
  reason_ = answer.reason;
  holds_ = answer.printer_holds;
  return answer.Refused();
}

void PrinterChannel::ForgetTaken(std::uint64_t count) {
  count = std::min(count, label_bytes_);
  label_bytes_ -= count;
  job_bytes_ -= std::min(job_bytes_, count);
  label_taken_.resize(static_cast<std::size_t>(label_bytes_));
  tracker_ = label_start_->Copy();
  for (const std::uint8_t byte : label_taken_) tracker_->Take(byte);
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
  if (JobLost()) return true;
  const bool first = !refusing_;
  refusing_ = true;
  // An Esc that cut the last attempt short counts at once.
  if (!first && watch_.GivenUp()) return true;
  watch_.PrinterRefused(reason_, first);
  return watch_.WaitBeforeRetry(kRetryWaitMs);
}

template <class Attempt>
PrinterChannel::Outcome PrinterChannel::Persist(Attempt attempt) {
  PortAnswer answer = attempt();
  if (!Note(answer)) return Outcome::kAtOnce;
  while (Note(answer)) {
    if (ShowRefusalAndWait()) return GiveUp();
    answer = attempt();
  }
  refusing_ = false;
  return Outcome::kAfterRefusals;
}

PrinterChannel::Outcome PrinterChannel::GiveUp() {
  refusing_ = false;
  aborted_ = true;
  give_up_reason_ = reason_;
  printer_holds_ = holds_;
  // A last look at the printer: of the label's bytes, those it has not read
  // are still on this side. Dropped, they never print; a live reader that
  // holds them may still read them. Earlier labels had reached it whole.
  const PortQueue queue = port_.PortGiveUp();
  const std::uint64_t queued = std::min(queue.bytes, label_bytes_);
  cut_waiting_ = queued > 0 && queue.reader_holds;
  cut_whole_ = cut_waiting_ && finishing_label_;
  if (queued > 0 && !queue.reader_holds) ForgetTaken(queued);
  if (queued == 0 && finishing_label_ && label_bytes_ > 0) {
    // The printer read the whole label by the time it was given up.
    label_ends_.push_back(job_bytes_);
    MarkLabelEnd();
  }
  cut_label_ = label_ends_.size() + 1;
  cut_taken_ = false;
  cut_bytes_ = label_bytes_;
  cut_taken_back_ = label_bytes_ > 0 && port_.PortTakeBack(label_bytes_);
  if (cut_taken_back_) {
    // The port holds whole labels only again.
    tracker_ = label_start_->Copy();
    job_bytes_ -= std::min(job_bytes_, label_bytes_);
    label_bytes_ = 0;
  }
  // What the printer still expects of the command it was left inside, and
  // the feed to the next label's top.
  owed_ = tracker_->Completion();
  cut_print_taken_ = !cut_taken_back_ && tracker_->PrintCommandTaken();
  return Outcome::kGivenUp;
}

void PrinterChannel::MarkLabelEnd() {
  label_bytes_ = 0;
  label_taken_.clear();
  label_start_ = tracker_->Copy();
}

void PrinterChannel::SendBytes(std::span<const std::uint8_t> bytes) {
  // After the user gave the printer up, nothing more is offered to it until a
  // readiness check finds it ready again.
  while (!bytes.empty() && !aborted_) {
    const PortPrinted printed = port_.PortPrintBytes(bytes);
    const std::size_t taken = std::min(printed.taken, bytes.size());
    if (taken > 0) {
      for (const std::uint8_t byte : bytes.first(taken)) tracker_->Take(byte);
      label_taken_.insert(label_taken_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
      label_bytes_ += taken;
      job_bytes_ += taken;
      bytes = bytes.subspan(taken);
      refusing_ = false;
      watch_.PrinterTook();
    }
    // A label cut by a reset starts again whole; the refusal that said so
    // needs no notice.
    if (NoteBytesInDoubt() && !ending_job_) continue;
    // A refused byte is offered again until the printer takes it, so a label
    // never comes out with bytes missing; what was simply not taken yet is
    // offered again at once.
    const bool refused = Note(printed.answer);
    if ((taken == 0 || refused) && ShowRefusalAndWait()) GiveUp();
  }
}

bool PrinterChannel::NoteBytesInDoubt() {
  PrinterJobPort* const jobs = port_.Jobs();
  const std::uint64_t in_doubt = jobs != nullptr ? jobs->PortTakeBytesInDoubt() : 0;
  if (in_doubt == 0) return false;
  const std::uint64_t from = job_bytes_ - std::min(in_doubt, job_bytes_);
  if (!doubt_from_ || from < *doubt_from_) doubt_from_ = from;
  if (!ending_job_ && !restarting_) {
    // What the printer acknowledged is all it may have; the label that was
    // printing then prints again whole.
    const std::uint64_t after = std::min(jobs->PortBytesAfterDoubt(), job_bytes_ - from);
    RestartLabel(job_bytes_ - after);
    return true;
  }
  // The doubt reaches as far as the printer had taken when the port found
  // out: into the label that was printing then.
  doubt_until_ = std::max(doubt_until_, job_bytes_);
  doubt_last_label_.reset();
  return true;
}

void PrinterChannel::RestartLabel(std::uint64_t until) {
  restarting_ = true;
  // Nothing owed to the old stream goes: the printer gets the label whole.
  port_.PortGiveUp();
  const std::uint64_t label_from = job_bytes_ - label_bytes_;
  const std::uint64_t had = until > label_from ? std::min(until - label_from, label_bytes_) : 0;
  const std::vector<std::uint8_t> label(label_taken_);
  tracker_ = label_start_->Copy();
  for (std::size_t i = 0; i < had; ++i) tracker_->Take(label[i]);
  // The labels ended before this one are all that is in doubt.
  doubt_last_label_ = label_ends_.size();
  if (restarted_label_ == 0) restarted_label_ = label_ends_.size() + 1;
  doubt_until_ = std::max(doubt_until_, label_from);
  const std::string finish = tracker_->UnsureCompletion();
  label_bytes_ = 0;
  label_taken_.clear();
  SendBytes(std::span(reinterpret_cast<const std::uint8_t*>(finish.data()), finish.size()));
  // The label starts again on a label's top.
  label_bytes_ = 0;
  label_taken_.clear();
  label_start_ = tracker_->Copy();
  SendBytes(label);
  restarting_ = false;
}

bool PrinterChannel::Drain() {
  if (aborted_) return false;
  // The notice goes once the printer has taken everything after all.
  const Outcome drained = Persist([&] {
    PortAnswer answer = port_.PortDrain();
    // A label cut by a reset has started again whole: it is drained anew.
    while (NoteBytesInDoubt() && !ending_job_ && !aborted_) answer = port_.PortDrain();
    return answer;
  });
  if (drained == Outcome::kAfterRefusals) watch_.PrinterTook();
  return drained != Outcome::kGivenUp;
}

void PrinterChannel::FinishLabel() {
  finishing_label_ = true;
  const bool drained = Drain();
  finishing_label_ = false;
  if (!drained) return;
  label_ends_.push_back(job_bytes_);
  MarkLabelEnd();
}

void PrinterChannel::FinishJob() {
  // Every label was drained at its end: what is left is the job's close.
  if (PrinterJobPort* const jobs = port_.Jobs(); jobs != nullptr && !aborted_) jobs->PortClosingBytes();
  const bool drained = Drain();
  ending_job_ = true;
  if (drained) {
    MarkLabelEnd();
    // The port ends the job where the printer keeps a list of them, or asks
    // the printer whether it has read the whole job where it can say so; a
    // printer that lost some of it cannot be asked again.
    std::string doubt_reason;
    const Outcome ended = Persist([&] {
      PrinterJobPort* const jobs = port_.Jobs();
      PortAnswer answer = jobs != nullptr ? jobs->PortEndJob() : PortAnswer{};
      if (NoteBytesInDoubt()) {
        // Asking again cannot bring bytes in doubt back; why they are is
        // kept for the summary.
        doubt_reason = answer.reason;
        return PortAnswer{};
      }
      return answer;
    });
    if (ended == Outcome::kAfterRefusals) watch_.PrinterTook();
    if (!doubt_reason.empty()) reason_ = doubt_reason;
  }
  ClosePort();
  NoteBytesInDoubt();
  EndJobAccount();
  ending_job_ = false;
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
    // After a label started again whole, the doubt ends before it.
    const std::uint64_t last = doubt_last_label_ ? std::min(finished, *doubt_last_label_)
                                                 : std::min(finished, ended_before_last + 1);
    if (before < last) {
      doubt_ = {before + 1, last};
      // What the port said of the job (how to find it) says why.
      const std::string why = std::move(job_summary_);
      give_up_reason_ = (reason_.empty() ? std::string() : reason_ + "; ") + DoubtText(doubt_, why);
      job_summary_ = DoubtText(doubt_, why);
      aborted_ = true;
    }
  }
  ForgetJobBytes();
}

void PrinterChannel::ForgetJobBytes() {
  doubt_from_.reset();
  doubt_until_ = 0;
  doubt_last_label_.reset();
  label_ends_.clear();
  job_bytes_ = 0;
}

void PrinterChannel::ClosePort() {
  port_.PortClose();
  const PrinterJobPort* const jobs = port_.Jobs();
  if (jobs == nullptr) return;
  if (std::string summary = jobs->PortJobSummary(); !summary.empty()) job_summary_ = std::move(summary);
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
  restarted_label_ = 0;
  ForgetJobBytes();
  for (bool first = true;; first = false) {
    watch_.CheckingPrinter();
    const PortAnswer answer = port_.PortStatus();
    reason_ = answer.reason;
    if (answer.Ready()) break;
    // From the first answer that it is not ready, a wait for the port
    // gives way to the watch.
    refusing_ = true;
    const std::string& reason = answer.reason;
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
  cut_label_ = 0;
  cut_waiting_ = false;
  cut_whole_ = false;
  cut_owed_finished_ = false;
  cut_print_taken_ = false;
  printer_holds_ = false;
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

PrinterChannel::CutLabel PrinterChannel::LastCut() const {
  CutLabel cut{.left = CutLabel::Left::kNothing,
               .bytes = cut_bytes_,
               .label = cut_label_,
               .waiting = cut_waiting_,
               .whole = cut_whole_,
               .printer_holds = printer_holds_,
               .may_have_printed = aborted_ && cut_print_taken_};
  if (!aborted_) return cut;
  if (cut_taken_back_) {
    cut.left = CutLabel::Left::kTakenBack;
  } else if (!owed_.empty()) {
    cut.left = CutLabel::Left::kInside;
  } else if (cut_bytes_ > 0 && !cut_whole_ && cut_owed_finished_) {
    cut.left = CutLabel::Left::kFinished;
  }
  return cut;
}

PrinterChannel::CutLabel PrinterChannel::TakeLastCut() {
  if (cut_taken_) return {};
  cut_taken_ = true;
  return LastCut();
}

PrinterChannel::CutLabel PrinterChannel::FinishCutLabel() {
  CutLabel cut = LastCut();
  if (cut.left != CutLabel::Left::kInside) return cut;
  if (!port_.PortStatus().Ready()) return cut;
  // Each byte once: a printer that refuses one is left as it stands.
  for (const char c : owed_) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (port_.PortPrintByte(byte).Refused()) {
      owed_ = tracker_->Completion();
      return cut;
    }
    tracker_->Take(byte);
  }
  owed_.clear();
  // Handed over is not yet printed: a pipe or a queue of the kernel's may
  // hold the bytes for a printer that never reads them.
  if (port_.PortDrain().Refused()) return cut;
  if (cut_print_taken_) {
    // The whole print line reached the printer, whether it acted at the CR
    // or waited for the LF: the label prints, and counts as ended.
    cut_print_taken_ = false;
    label_ends_.push_back(job_bytes_);
    MarkLabelEnd();
    cut_bytes_ = 0;
    return CutLabel{.label = cut_label_, .printed = true};
  }
  cut_owed_finished_ = true;
  cut.left = CutLabel::Left::kFinished;
  return cut;
}

}  // namespace sw
