/*
 * Routes print jobs to one queue per printer and keeps the table of jobs by id that lookups, lists
 * and cancels use. A new job is saved, entered in the table and then queued, while Load rebuilds
 * the table and the queues from the state directory before Start sets the queues going. Queues
 * report ended jobs back through Finished, which drops the oldest finished one past the limit.
 * Where both locks are held, accept_mutex_ is taken before jobs_mutex_.
 */
#include "server/print_server.h"

#include "system/outside_text.h"

namespace sw {
namespace {

// How many finished jobs the server keeps to show; older ones are
// forgotten, on the disk too.
constexpr std::size_t kKeptFinishedJobs = 500;

}  // namespace

PrintServer::PrintServer(const ServedPrinters& printers, StateDirectory& state, ServerLog log,
                         std::uint64_t max_labels)
    : store_(state), log_(std::move(log)) {
  // The two lists in rules_ run in step: the same index gives a printer's name and its setup.
  rules_.max_labels = max_labels;
  for (const ServedPrinter& printer : printers) {
    rules_.printers.push_back(printer.name);
    rules_.setups.push_back(printer.setup);
    // The queue keeps references to store_, log_ and stopping_, so it must get the member log_;
    // the parameter `log` has been moved from by now.
    queues_.push_back(std::make_unique<PrintQueue>(printer, store_, log_, stopping_,
                                                   [this](const std::shared_ptr<Job>& job) { Finished(job); }));
  }
}

// The threads must end before any member goes: jobs_, finished_ and jobs_mutex_ are declared after
// queues_, so they are destroyed first, and a queue still running would call Finished on them.
PrintServer::~PrintServer() { Stop(); }

// Needs no lock, as queues_ is filled in the constructor only. If two printers share a name, the
// first one is found.
PrintQueue* PrintServer::QueueOf(const std::string& printer) const {
  for (const auto& queue : queues_) {
    if (queue->Printer().name == printer) return queue.get();
  }
  return nullptr;
}

void PrintServer::Load() {
  StoredJobs stored = store_.Load();
  next_id_ = stored.next_id;
  for (const DamagedJobFile& damaged : stored.damaged) {
    log_("state file " + ShowText(damaged.name) + " cannot be taken as a job: " + damaged.reason +
         (damaged.moved.empty() ? "; moved to " + std::string(kDamagedFolder) + "/"
                                : "; left where it is (" + damaged.moved + ")"));
  }
  for (const std::shared_ptr<Job>& job : stored.jobs) {
    const JobProgress progress = job->Progress();
    PrintQueue* queue = QueueOf(job->plan.printer);
    std::lock_guard lock(jobs_mutex_);
    jobs_[job->id] = job;
    if (IsFinished(progress.state)) {
      finished_.push_back(job->id);
    } else if (queue == nullptr) {
      // Its printer is no longer served: it stays on the disk for a
      // server that serves it.
      log_("job " + std::to_string(job->id) + " waits for printer " + ShowText(job->plan.printer) +
           ", which this server does not serve");
    } else {
      // `printed` counts whole labels, so with 4 of 10 printed the log says "resumed at label 5 of
      // 10".
      log_("job " + std::to_string(job->id) + " on " + ShowText(job->plan.printer) + " resumed at label " +
           std::to_string(progress.printed + 1) + " of " + std::to_string(job->total));
      queue->Add(job);
    }
  }
  {
    std::lock_guard lock(jobs_mutex_);
    // A loop, since the directory may hold several too many: with 503 finished jobs the first
    // three in finished_ go.
    while (finished_.size() > kKeptFinishedJobs) {
      store_.Remove(*jobs_[finished_.front()]);
      jobs_.erase(finished_.front());
      finished_.pop_front();
    }
  }
}

void PrintServer::Start() {
  for (const auto& queue : queues_) queue->Start();
}

void PrintServer::Stop() {
  {
    // Under accept_mutex_, a Submit has either queued its job before the flag is set or sees the
    // flag and answers kStopping. The joins come after the lock is released, so a Cancel need not
    // wait for labels still printing.
    std::lock_guard lock(accept_mutex_);
    stopping_ = true;
  }
  for (const auto& queue : queues_) queue->Join();
}

Submission PrintServer::Submit(const JobPlan& plan, const std::string& client) {
  Submission submission;
  PrintQueue* queue = QueueOf(plan.printer);
  std::lock_guard accept(accept_mutex_);
  if (stopping_.load()) {
    submission.outcome = Acceptance::kStopping;
    return submission;
  }
  if (queue == nullptr) {
    submission.outcome = Acceptance::kRefused;
    return submission;
  }
  auto job = std::make_shared<Job>();
  // The id is used up only once the save succeeds: if saving job 7 fails, the next job is 7 again.
  job->id = next_id_;
  job->plan = plan;
  job->total = plan.Total();
  job->client = client;
  switch (store_.Save(*job)) {
    case StateWrite::kWritten: break;
    case StateWrite::kFull:
      log_("job from " + client + " refused: the state directory is full");
      submission.outcome = Acceptance::kStateFull;
      return submission;
    case StateWrite::kFailed:
      log_("job from " + client + " refused: the state directory cannot be written");
      submission.outcome = Acceptance::kStateFault;
      return submission;
  }
  ++next_id_;
  {
    std::lock_guard lock(jobs_mutex_);
    // Entered before the queue gets it, so that Finished finds the job in the table however soon
    // it ends.
    jobs_[job->id] = job;
  }
  log_("job " + std::to_string(job->id) + " on " + ShowText(plan.printer) + " accepted from " + client + ", " +
       std::to_string(job->total) + (job->total == 1 ? " label" : " labels"));
  queue->Add(job);
  submission.job = std::move(job);
  return submission;
}

std::shared_ptr<Job> PrintServer::Find(std::uint64_t id) const {
  std::lock_guard lock(jobs_mutex_);
  const auto found = jobs_.find(id);
  return found == jobs_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<Job>> PrintServer::Recent(std::size_t count) const {
  std::vector<std::shared_ptr<Job>> jobs;
  std::lock_guard lock(jobs_mutex_);
  // Ids grow with each acceptance, so walking the map backwards gives the newest first: ids 3, 7,
  // 9 with a count of 2 give 9, 7.
  for (auto it = jobs_.rbegin(); it != jobs_.rend() && jobs.size() < count; ++it) jobs.push_back(it->second);
  return jobs;
}

bool PrintServer::Cancel(const std::shared_ptr<Job>& job, const std::string& client) {
  const std::string words = "job " + std::to_string(job->id) + " on " + ShowText(job->plan.printer);
  {
    // One cancel at a time: a job is ended once.
    std::lock_guard accept(accept_mutex_);
    JobProgress progress = job->Progress();
    if (IsFinished(progress.state)) return false;
    log_(words + ": cancel asked from " + client);
    if (PrintQueue* queue = QueueOf(job->plan.printer)) {
      // Whether the job left at once or still ends its current label makes no difference here:
      // true means the cancel was taken.
      queue->Cancel(job);
      return true;
    }
    // Its printer is not served here, so no queue will end it: it ends now.
    job->cancel = true;
    progress.state = JobState::kCancelled;
    progress.reason.clear();
    // A failed write is only logged; the job still ends as cancelled in memory.
    if (store_.MarkEnded(*job, progress.state, progress.reason) != StateWrite::kWritten) {
      log_(words + ": its end could not be recorded in the state directory");
    }
    log_(words + " cancelled, " + std::to_string(progress.printed) + " of " + std::to_string(job->total) +
         " labels printed; its printer is not served here");
    job->SetProgress(progress);
  }
  Finished(job);
  return true;
}

// Runs on a queue's thread or on that of a Cancel caller. One job comes in per call, so dropping
// one is enough to hold the limit. Whoever still holds the dropped job's pointer can go on using
// it.
void PrintServer::Finished(const std::shared_ptr<Job>& job) {
  std::lock_guard lock(jobs_mutex_);
  finished_.push_back(job->id);
  if (finished_.size() > kKeptFinishedJobs) {
    const auto oldest = jobs_.find(finished_.front());
    if (oldest != jobs_.end()) {
      store_.Remove(*oldest->second);
      jobs_.erase(oldest);
    }
    finished_.pop_front();
  }
}

std::vector<PrinterView> PrintServer::Printers() const {
  std::vector<PrinterView> views;
  // Each view points at the queue's own printer, so it must not outlive the server; the state is a
  // copy.
  for (const auto& queue : queues_) views.push_back({&queue->Printer(), queue->State()});
  return views;
}

}  // namespace sw
