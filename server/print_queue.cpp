#include "server/print_queue.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "jobs/job_output.h"
#include "jobs/label_job.h"
#include "jobs/label_job_replay.h"
#include "jobs/printer_port_for.h"
#include "label/printer_language.h"
#include "system/outside_text.h"

namespace sw {
namespace {

std::string JobWords(const Job& job) {
  return "job " + std::to_string(job.id) + " on " + ShowText(job.plan.printer);
}

}  // namespace

PrintQueue::PrintQueue(const ServedPrinter& printer, JobStore& store, const ServerLog& log,
                       const std::atomic<bool>& stopping,
                       std::function<void(const std::shared_ptr<Job>&)> finished)
    : printer_(printer),
      store_(store),
      log_(log),
      stopping_(stopping),
      finished_(std::move(finished)),
      port_(MakePrinterPortFor(printer.target, printer.setup.kind)),
      watch_({
          .give_up = [this] { return stopping_.load() || (current_ && current_->cancel.load()); },
          .refused =
              [this](std::string_view reason) {
                SetPrinter(false, std::string(reason));
                if (current_ == nullptr) return;
                JobProgress progress = current_->Progress();
                progress.state = JobState::kWaiting;
                progress.reason = reason.empty() ? "the printer is not ready" : std::string(reason);
                current_->SetProgress(progress);
              },
          .took =
              [this] {
                SetPrinter(true, {});
                if (current_ == nullptr) return;
                JobProgress progress = current_->Progress();
                progress.state = JobState::kPrinting;
                progress.reason.clear();
                current_->SetProgress(progress);
              },
          .sent = [this] { NoteRowSent(); },
      }),
      channel_(*port_, watch_) {
  // The stock is lined up with the printer before its first job; a job
  // given up inside a label then feeds on to the next label's top.
  channel_.FollowCommands(CommandTrackerFor(printer.setup));
}

PrintQueue::~PrintQueue() { Join(); }

void PrintQueue::Start() { thread_ = std::thread([this] { Run(); }); }

void PrintQueue::Add(std::shared_ptr<Job> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void PrintQueue::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

void PrintQueue::Join() {
  if (thread_.joinable()) {
    Wake();
    thread_.join();
  }
}

PrinterState PrintQueue::State() const {
  std::lock_guard lock(mutex_);
  PrinterState state = state_;
  state.waiting_jobs = jobs_.size();
  return state;
}

void PrintQueue::SetPrinter(bool ready, std::string reason) {
  std::lock_guard lock(mutex_);
  state_.ready = ready;
  state_.reason = std::move(reason);
}

void PrintQueue::Run() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_.load() || woken_ || !jobs_.empty(); });
      woken_ = false;
      if (stopping_.load()) return;
      if (jobs_.empty()) continue;
      job = jobs_.front();
      jobs_.pop_front();
      active_ = job;
    }
    PrintJob(job);
    std::lock_guard lock(mutex_);
    active_ = nullptr;
  }
}

bool PrintQueue::Cancel(const std::shared_ptr<Job>& job) {
  job->cancel = true;
  {
    std::lock_guard lock(mutex_);
    const auto queued = std::find(jobs_.begin(), jobs_.end(), job);
    if (queued == jobs_.end()) return false;
    jobs_.erase(queued);
  }
  JobProgress progress = job->Progress();
  progress.state = JobState::kCancelled;
  Finish(job, progress,
         JobWords(*job) + " cancelled, " + std::to_string(progress.printed) + " of " + std::to_string(job->total) +
             " labels printed");
  return true;
}

void PrintQueue::Finish(const std::shared_ptr<Job>& job, JobProgress progress, const std::string& log_line) {
  if (progress.state != JobState::kPrinted) {
    if (store_.MarkEnded(*job, progress.state, progress.reason) != StateWrite::kWritten) {
      log_(JobWords(*job) + ": its end could not be recorded in the state directory");
    }
  }
  // Logged first: a job shown finished has its line in the log.
  log_(log_line);
  job->SetProgress(progress);
  finished_(job);
}

void PrintQueue::NoteRowSent() {
  if (!row_open_) return;
  row_.bytes = channel_.JobBytes() - std::min(row_base_, channel_.JobBytes());
  in_flight_.Put(RowInFlightRecord(row_));
}

bool PrintQueue::PrintOwed(const std::shared_ptr<Job>& job) {
  const LabelsOwed owed = *job->owed;
  killed_label_ = 0;
  job->cut_row.reset();
  JobProgress progress = job->Progress();
  progress.state = JobState::kPrinting;
  progress.printed = owed.after;
  job->SetProgress(progress);
  current_ = job;
  // As the run that found them in doubt left it: the labels from the first
  // owed on were whole, the owed ones in doubt.
  LabelJobOutcome outcome;
  outcome.ready = true;
  outcome.whole = owed.after - owed.first;
  outcome.doubt = {.first = 1, .last = owed.count};
  outcome = PrintDoubtAgain(job, owed.first, std::move(outcome), true);
  current_ = nullptr;
  if (outcome.doubt.first > 0 && stopping_.load()) {
    // Still owed: the log keeps them for the next start.
    progress = job->Progress();
    progress.state = JobState::kQueued;
    progress.printed = owed.after - owed.count;
    job->SetProgress(progress);
    log_(JobWords(*job) + " stopped with labels " + std::to_string(owed.first + 1) + " to " +
         std::to_string(owed.first + owed.count) + " still to print again; they print at the next start");
    return false;
  }
  job->owed.reset();
  if (outcome.doubt.first > 0 || owed.after >= job->total) {
    Conclude(job, owed.first, outcome);
    return false;
  }
  return true;
}

void PrintQueue::PrintJob(const std::shared_ptr<Job>& job) {
  if (job->owed && !PrintOwed(job)) return;
  JobProgress progress = job->Progress();
  const std::uint64_t first = progress.printed;
  progress.state = JobState::kPrinting;
  job->SetProgress(progress);
  current_ = job;
  // A server killed inside a row left the printer inside it, perhaps inside
  // a command, and the paper part-way down a label: the run that was cut
  // is made again without the printer as far as the printer had taken it,
  // so the job's readiness check first finishes any command that can be
  // open and feeds to the next label's top, and the cut label then prints
  // again whole.
  killed_label_ = 0;
  if (const std::optional<RowInFlight> cut = std::exchange(job->cut_row, std::nullopt); cut && cut->row == first) {
    channel_.ResumeInside(TrackerAfterSent(LabelJobFor(job->plan, printer_.setup, cut->start), cut->row, cut->bytes));
    killed_label_ = first + 1;
    log_(JobWords(*job) + ": " + KilledLabelWords(killed_label_));
  }
  if (!in_flight_.Open(store_.InFlightPath(*job))) {
    log_(JobWords(*job) + ": the row in flight cannot be recorded in the state directory; a label cut by a kill "
                          "is not finished at the next start");
  }
  row_ = {.start = first, .row = first, .bytes = 0};
  row_open_ = false;
  // The rows are counted from the first label this start prints, as the
  // command line's --skip counts.
  const LabelJob label_job = LabelJobFor(job->plan, printer_.setup, first);
  const LabelJobHooks hooks{
      .ready = [this] { SetPrinter(true, {}); },
      .before_row =
          [&](std::uint64_t row_first, std::uint64_t, std::string_view) {
            row_ = {.start = first, .row = row_first, .bytes = 0};
            row_base_ = channel_.JobBytes();
            row_open_ = true;
            in_flight_.Put(RowInFlightRecord(row_));
            return true;
          },
      .after_row =
          [&](std::uint64_t row_first, std::uint64_t row_end) {
            // The row is whole at the printer: a server that starts again
            // goes on after it.
            row_open_ = false;
            if (store_.MarkPrinted(*job, row_end - row_first) != StateWrite::kWritten) {
              log_(JobWords(*job) + ": labels " + std::to_string(row_first + 1) + " to " + std::to_string(row_end) +
                   " printed but not recorded in the state directory; they print again if the server starts again");
            }
            progress = job->Progress();
            progress.printed = row_end;
            job->SetProgress(progress);
            return !job->cancel.load() && !stopping_.load();
          },
      // Stopping with the printer given up inside a label: if it takes
      // bytes again at once, the cut command is finished before the server
      // ends (a cancelled job's cut label is finished by the next job's check).
      .finish_cut = [this] { return stopping_.load(); },
  };
  LabelJobOutcome outcome = RunLabelJob(channel_, label_job, hooks);
  row_open_ = false;
  in_flight_.Close();
  if (outcome.ready) outcome = PrintDoubtAgain(job, first, std::move(outcome));
  current_ = nullptr;
  Conclude(job, first, outcome);
}

LabelJobOutcome PrintQueue::PrintDoubtAgain(const std::shared_ptr<Job>& job, std::uint64_t first,
                                             LabelJobOutcome outcome, bool restarted) {
  const std::optional<DoubtBeforeConfirmed> doubt = ConfirmedAfterDoubt(outcome);
  if (!doubt || job->cancel.load() || stopping_.load()) return outcome;
  const std::uint64_t from = first + doubt->first;  // 0-based in the job
  const std::string named = doubt->count == 1 ? "label " + std::to_string(from + 1)
                                              : "labels " + std::to_string(from + 1) + " to " +
                                                    std::to_string(from + doubt->count);
  if (restarted) {
    log_(JobWords(*job) + ": " + named + " may not have printed and " + (doubt->count == 1 ? "was" : "were") +
         " not printed again before the server stopped: " + (doubt->count == 1 ? "it prints" : "they print") +
         " again first");
  } else {
    log_(JobWords(*job) + ": " + named + " may not have printed (the printer reset the connection with " +
         (doubt->count == 1 ? "it" : "them") + " unread); the labels after " + (doubt->count == 1 ? "it" : "them") +
         " were confirmed, and " + (doubt->count == 1 ? "it prints" : "they print") + " again");
  }
  // Owed in the log until each is whole again: a server killed meanwhile
  // prints those still owed at its next start.
  if (store_.MarkOwed(*job, from, doubt->count) != StateWrite::kWritten) {
    log_(JobWords(*job) + ": " + named + " could not be recorded as owed in the state directory; if the server "
         "is killed before " + (doubt->count == 1 ? "it prints" : "they print") + " again, " +
         (doubt->count == 1 ? "it does" : "they do") + " not print at the next start");
  }
  // Until they have printed again, only the labels confirmed count.
  JobProgress progress = job->Progress();
  const std::uint64_t counted = progress.printed;
  progress.printed = first + doubt->confirmed;
  job->SetProgress(progress);
  LabelJob again = LabelJobFor(job->plan, printer_.setup, from);
  again.count = doubt->count;
  const LabelJobHooks hooks{
      .ready = [this] { SetPrinter(true, {}); },
      .after_row =
          [&](std::uint64_t row_first, std::uint64_t row_end) {
            store_.MarkOwedPrinted(*job, row_end - row_first);
            return !job->cancel.load() && !stopping_.load();
          },
      .finish_cut = [this] { return stopping_.load(); },
  };
  const LabelJobOutcome reprint = RunLabelJob(channel_, again, hooks);
  if (reprint.ready && !reprint.given_up && reprint.printed == doubt->count) {
    // Every label of the run is whole at the printer now.
    outcome.printed = outcome.whole;
    outcome.doubt = {};
    outcome.given_up = false;
    outcome.reason.clear();
    progress.printed = counted;
    job->SetProgress(progress);
    return outcome;
  }
  // The labels in doubt did not all print again: the job is given up,
  // counting those confirmed, with why.
  outcome.printed = doubt->confirmed + reprint.printed;
  const std::string why = reprint.reason.empty() ? reprint.summary : reprint.reason;
  outcome.reason = named + " may not have printed, and printing " + (doubt->count == 1 ? "it" : "them") +
                   " again did not finish" + (why.empty() ? std::string() : ": " + why);
  return outcome;
}

void PrintQueue::Conclude(const std::shared_ptr<Job>& job, std::uint64_t first, const LabelJobOutcome& outcome) {
  JobProgress progress = job->Progress();
  const bool ready = outcome.ready;
  const std::string& reason = outcome.reason;
  // A label a give-up or a reset cut is named in the log, with the advice
  // to check the stock.
  std::string cut_words;
  if (outcome.restarted > 0) {
    cut_words = "; " + RestartedLabelWords(first + outcome.restarted);
  } else if (outcome.cut_label) {
    const std::string words = CutLabelWords(*outcome.cut_label, outcome.cut);
    if (!words.empty()) cut_words = "; " + words;
  } else if (killed_label_ > 0 && outcome.ready) {
    cut_words = "; " + KilledLabelWords(killed_label_);
  }
  // Labels a network printer may have lost after taking them (it reset the
  // connection with bytes unread, or never confirmed the job's end) count
  // as not printed, and none of a job the spooler ended on its side: the
  // job is given up with them named.
  if (ready && (outcome.lost || outcome.doubt.first > 0)) {
    progress.printed = first + outcome.printed;
    if (store_.MarkPrintedTo(*job, progress.printed) != StateWrite::kWritten) {
      log_(JobWords(*job) + ": the labels in doubt could not be recorded in the state directory");
    }
    progress.state = JobState::kGivenUp;
    progress.reason = reason.empty() ? outcome.summary : reason;
    Finish(job, progress,
           JobWords(*job) + " given up, " + std::to_string(progress.printed) + " of " +
               std::to_string(job->total) + " labels printed, from " + job->client + ": " +
               ShowText(progress.reason) + cut_words);
    return;
  }
  const std::string counted = std::to_string(progress.printed) + " of " + std::to_string(job->total);
  if (progress.printed == job->total) {
    progress.state = JobState::kPrinted;
    progress.reason.clear();
    Finish(job, progress, JobWords(*job) + " printed, " + counted + " labels, from " + job->client + cut_words);
  } else if (job->cancel.load()) {
    // Cancelled while the printer refused inside a label: that label was
    // cut short. Cancelled while it was not ready at the start, or between
    // labels: nothing was cut.
    const bool cut_short = ready && outcome.given_up;
    progress.state = cut_short ? JobState::kGivenUp : JobState::kCancelled;
    progress.reason = cut_short ? "cancelled while the printer was not ready" +
                                      (reason.empty() ? std::string() : ": " + reason)
                                : std::string();
    Finish(job, progress,
           JobWords(*job) + (cut_short ? " given up, " : " cancelled, ") + counted + " labels printed, from " +
               job->client + (progress.reason.empty() ? "" : ": " + ShowText(progress.reason)) + cut_words);
  } else {
    // The server stops: the job goes on at its next start.
    progress.state = JobState::kQueued;
    progress.reason.clear();
    job->SetProgress(progress);
    log_(JobWords(*job) + " stopped with " + counted + " labels printed; the rest prints at the next start" + cut_words);
  }
}

}  // namespace sw
