#pragma once
// The print server's jobs and printers, without HTTP: a queue for each
// printer, the jobs it accepted (every one on the disk before it is
// answered) and those it resumes at its start.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/job.h"
#include "server/job_request.h"
#include "server/job_store.h"
#include "server/print_queue.h"
#include "server/served_printer.h"

namespace sw {

// How a job that was asked for was answered.
enum class Acceptance {
  kAccepted,   // queued, and on the disk
  kRefused,    // the request's faults say why; nothing queued
  kStateFull,  // the state directory has no room: not accepted
  kStateFault, // the state directory could not be written: not accepted
  kStopping,   // the server is stopping
};

struct Submission {
  Acceptance outcome = Acceptance::kAccepted;
  std::shared_ptr<Job> job;
};

struct PrinterView {
  const ServedPrinter* printer;
  PrinterState state;
};

class PrintServer {
 public:
  PrintServer(const ServedPrinters& printers, StateDirectory& state, ServerLog log, std::uint64_t max_labels);
  ~PrintServer();
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  // Reads the state directory: the unfinished jobs are queued first, to go
  // on from their first label not printed, in the order they were once
  // accepted. Done before any job is taken, so new ids follow theirs.
  void Load();
  // Starts printing.
  void Start();
  // Takes no more jobs; each queue finishes the label it prints, then ends.
  void Stop();

  const JobRules& Rules() const { return rules_; }
  // Queues the plan of a checked request; `client` is the address it came from.
  Submission Submit(const JobPlan& plan, const std::string& client);
  std::shared_ptr<Job> Find(std::uint64_t id) const;
  // The newest jobs first, at most `count`.
  std::vector<std::shared_ptr<Job>> Recent(std::size_t count) const;
  // Cancels a job that has not finished; false when it had.
  bool Cancel(const std::shared_ptr<Job>& job, const std::string& client);
  std::vector<PrinterView> Printers() const;

 private:
  PrintQueue* QueueOf(const std::string& printer) const;
  void Finished(const std::shared_ptr<Job>& job);

  JobStore store_;
  ServerLog log_;
  JobRules rules_;
  std::atomic<bool> stopping_{false};
  std::vector<std::unique_ptr<PrintQueue>> queues_;

  // Taken for the whole of an acceptance, so that the order of the ids,
  // of the disk and of the queues is one.
  std::mutex accept_mutex_;
  mutable std::mutex jobs_mutex_;
  std::map<std::uint64_t, std::shared_ptr<Job>> jobs_;  // under jobs_mutex_
  std::deque<std::uint64_t> finished_;                  // under jobs_mutex_, oldest first
  std::uint64_t next_id_ = 1;                           // under accept_mutex_
};

}  // namespace sw
