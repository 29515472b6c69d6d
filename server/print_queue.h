#pragma once
// One printer's queue: its jobs in the order they were accepted, printed
// one whole job after the other by a thread of its own with a port and a
// channel of its own, each label through the same job output as the
// command line, so a job's bytes are those of `stripewright print` (or
// series, or test-pattern) for the same texts.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "channel/printer_channel.h"
#include "jobs/label_job.h"
#include "printer_port/printer_port.h"
#include "server/job.h"
#include "server/job_store.h"
#include "server/served_printer.h"
#include "server/server_watch.h"
#include "system/unflushed_record.h"

namespace sw {

// A printer as the API shows it.
struct PrinterState {
  bool ready = true;   // as far as the last job found
  std::string reason;  // why it is not ready
  std::size_t waiting_jobs = 0;
};

// One line of the server's log; called from any thread.
using ServerLog = std::function<void(const std::string& line)>;

class PrintQueue {
 public:
  // `stopping` is the server's: once set, each queue finishes the label it
  // prints and its thread ends. `finished` is told of every job that ended.
  PrintQueue(const ServedPrinter& printer, JobStore& store, const ServerLog& log,
             const std::atomic<bool>& stopping, std::function<void(const std::shared_ptr<Job>&)> finished);
  ~PrintQueue();
  PrintQueue(const PrintQueue&) = delete;
  PrintQueue& operator=(const PrintQueue&) = delete;

  const ServedPrinter& Printer() const { return printer_; }
  void Start();
  // Queues a job after every job queued before it.
  void Add(std::shared_ptr<Job> job);
  // Cancels a job of this queue: one still waiting leaves the queue at once
  // (true); the one printing ends after the label being printed (false).
  bool Cancel(const std::shared_ptr<Job>& job);
  // Wakes the thread: the server stops.
  void Wake();
  // Waits for the thread to end (the server's `stopping` set first).
  void Join();
  PrinterState State() const;

 private:
  void Run();
  void PrintJob(const std::shared_ptr<Job>& job);
  // Labels a reset may have dropped with labels after them confirmed
  // print again, alone, on the same printer, as the command line's advice
  // prints them: the outcome once they have (or why they did not).
  // Until they have, they are owed in the job's log, each until it is
  // whole again, so that a server killed meanwhile prints them at its next
  // start. `restarted`: they were owed from before this start.
  LabelJobOutcome PrintDoubtAgain(const std::shared_ptr<Job>& job, std::uint64_t first, LabelJobOutcome outcome,
                                  bool restarted = false);
  // At a start, labels owed from before it print first: true when the job
  // then goes on from the labels the log counted whole.
  bool PrintOwed(const std::shared_ptr<Job>& job);
  // After a job's labels (from label `first` on, the printer found ready or
  // not): how it ended, in the job, the state directory and the log.
  void Conclude(const std::shared_ptr<Job>& job, std::uint64_t first, const LabelJobOutcome& outcome);
  void Finish(const std::shared_ptr<Job>& job, JobProgress progress, const std::string& log_line);
  void SetPrinter(bool ready, std::string reason);

  // The row in flight, for a server killed inside it: kept in the job's
  // record after every port call that took bytes of it.
  void NoteRowSent();

  ServedPrinter printer_;
  JobStore& store_;
  const ServerLog& log_;
  const std::atomic<bool>& stopping_;
  std::function<void(const std::shared_ptr<Job>&)> finished_;

  std::unique_ptr<PrinterPort> port_;
  // The job the channel prints now: what the watch looks at.
  std::shared_ptr<Job> current_;
  ServerWatch watch_;
  PrinterChannel channel_;
  // The record of the current job's row in flight, and where it stands:
  // the label the job's start printed from, the row's first label and the
  // channel's count of the job's bytes when the row began.
  UnflushedRecord in_flight_;
  RowInFlight row_;
  std::uint64_t row_base_ = 0;
  bool row_open_ = false;
  // The label a kill cut, printed again whole by this job; 0 when none.
  std::uint64_t killed_label_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Job>> jobs_;  // under mutex_
  std::shared_ptr<Job> active_;            // under mutex_: the job printing
  bool woken_ = false;                     // under mutex_
  PrinterState state_;                     // under mutex_
  std::thread thread_;
};

}  // namespace sw
