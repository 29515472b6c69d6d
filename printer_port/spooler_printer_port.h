#pragma once
// A queue of a print spooler (cups:QUEUE, cups:, ipp://..., ipps://...),
// reached through IPP with libcups (loaded at the first call).
//
// - Each job of the program is one spooler job, raw
//   (application/vnd.cups-raw, so that the spooler passes the bytes on
//   unchanged), titled as PortJobTitle said. The job is created for its
//   first label and closed at PortClose; the spooler prints it then.
// - Labels go to the spooler whole: the bytes of the label being printed
//   are kept here and handed over, as one document of the job, at
//   PortDrain, so a spooler job only ever holds whole labels and holds
//   exactly what the program printed.
// - Ready while the queue accepts jobs, is not stopped and reports no error
//   (off line, out of paper, jammed, paused...). PortStatus asks the
//   scheduler every time; while printing, the state is asked about once a
//   second (and at once after a new connection), and PortDrain refuses
//   while the queue is not ready.
// - The job's own state is asked with the queue's, and before the job is
//   closed: a job cancelled or aborted on the spooler, or one it no longer
//   knows (the queue deleted, the scheduler restarted), is lost for good
//   (PortJobLost): nothing more is sent to it, and PortJobSummary says
//   that its labels will not print.
// - PortEndJob closes the job; an answer that does not come is awaited
//   again by the next call, so the channel asks as long as it asks a
//   drain, and a close given up leaves the job's state unknown, which
//   PortJobSummary says with how to learn it.
// - A scheduler that cannot be reached, or does not answer within the
//   time-out, is not ready, with its reason; no call waits longer. An
//   answer still to come is awaited again by the next call, so a label is
//   never handed over twice; when the connection broke first, the job's
//   documents are counted to learn whether it arrived. A connection that
//   breaks is "connection to the scheduler lost", not ready like any other.
// - A job closed with a label left unfinished (the printer was given up)
//   holds the labels before it; PortJobSummary then says so and how to
//   remove the job.
// - A job holding labels whose close was never answered (the scheduler
//   killed or stopped and not back) may print later, held until released,
//   or never: its bytes are in doubt (PortTakeBytesInDoubt), and
//   PortJobSummary says how to find it and release or cancel it, so that
//   a resumed run prints nothing twice.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printer_port/ipp_link.h"
#include "printer_port/port_wait.h"
#include "printer_port/printer_port.h"
#include "printer_port/printer_target.h"
#include "printer_port/queue_state.h"
#include "printer_port/transport_port.h"

namespace sw {

class SpoolerPrinterPort : public PortBookkeeping, public PrinterJobPort {
 public:
  // `library` is the spooler library's file (another only in tests).
  SpoolerPrinterPort(const SpoolerTarget& target, std::chrono::milliseconds time_out,
                     const char* library = kCupsLibraryFile);
  // A job still open is closed, as at PortClose.
  ~SpoolerPrinterPort() override;
  SpoolerPrinterPort(const SpoolerPrinterPort&) = delete;
  SpoolerPrinterPort& operator=(const SpoolerPrinterPort&) = delete;

  // Never refuses: the bytes join the label being printed.
  PortPrinted PortPrintBytes(std::span<const std::uint8_t> bytes) override;
  PortAnswer PortDrain() override { return Answer(Drain()); }
  // The label being printed has not gone to the spooler and never does
  // (PortClose drops it): the job holds whole labels only.
  PortQueue PortGiveUp() override;
  void PortClose() override;
  PrinterJobPort* Jobs() override { return this; }
  PortAnswer PortEndJob() override { return Answer(EndOfJob()); }
  void PortClosingBytes() override { closing_ = true; }
  void PortJobTitle(std::string_view title) override;
  std::string PortJobSummary() const override { return summary_; }
  bool PortJobLost() const override { return !lost_.empty(); }
  // A job closed without an answer holds labels that may print later, or
  // never: all of its bytes are in doubt.
  std::uint64_t PortTakeBytesInDoubt() override { return std::exchange(in_doubt_, 0); }

 private:
  std::uint8_t ReadStatus() override;
  std::uint8_t Drain();
  std::uint8_t EndOfJob();
  // What an answer still awaited was asked for.
  enum class Asked {
    kNothing,
    kDefault,
    kState,
    kJobState,
    kCreateJob,
    kLabel,
    kLabelCount,
    kCloseJob,
    kCancelJob
  };
  // Connected, the queue known and any awaited answer taken in: 0; else the
  // status of a port that is not ready.
  std::uint8_t Reach(PortWait& wait);
  // Sends `request` (taking it) with `document`, and takes its answer in.
  std::uint8_t Ask(PortWait& wait, Asked what, ipp_t* request, std::span<const std::uint8_t> document = {});
  // What an answer to `what` means: 0, or a refused status.
  std::uint8_t TakeAnswer(Asked what, ipp_t& answer);
  std::uint8_t Unanswered(Asked what, IppLink::Outcome outcome, const std::string& fault);

  std::uint8_t ResolveDefault(PortWait& wait);
  std::uint8_t AskState(PortWait& wait);
  // The job's state, and the queue's: refused when either stops it.
  std::uint8_t AskStates(PortWait& wait);
  std::uint8_t AskJobState(PortWait& wait);
  // How a job ended on the spooler's side.
  enum class JobEnd { kCancelled, kAborted, kGone };
  std::uint8_t JobLost(JobEnd end);
  // Whether `answer` says the job is not there; then it is lost.
  bool JobGone(ipp_t& answer);
  std::uint8_t CreateJob(PortWait& wait);
  std::uint8_t SendLabel(PortWait& wait);
  std::uint8_t CountLabels(PortWait& wait);
  std::uint8_t CloseJob(PortWait& wait);
  // The job holds the label sent last: it is no longer the port's to keep.
  void LabelArrived();
  // A request to the queue with the attributes every request carries.
  ipp_t* QueueRequest(ipp_op_t operation) const;
  ipp_t* JobRequest(ipp_op_t operation) const;

  // The base's, with the words kept for the job's summary and the queue
  // named once the default one is known.
  std::uint8_t Refused(std::uint8_t status, std::string_view what);
  const CupsLibrary& Cups() const { return link_.Cups(); }

  std::string JobName() const;        // "labels-42"
  std::string Where() const;          // "labels", "labels at printserver"
  std::string CancelCommand() const;  // "cancel labels-42"
  std::string ListCommand() const;    // "lpstat -W all -o labels"
  std::string ReleaseCommand() const; // "lp -i labels-42 -H resume"
  std::string Server() const;         // "printserver:631"; empty for the configured scheduler
  void EndJob();

  SpoolerTarget target_;
  IppLink link_;
  std::string queue_;  // target_.queue, or the default destination once found
  std::string resource_;
  std::string words_;  // the last reason without the target's name
  std::string title_ = "STRIPEWRIGHT";
  std::string summary_;

  Asked awaited_ = Asked::kNothing;
  std::vector<std::uint8_t> label_;  // the label being printed
  std::size_t sent_ = 0;             // how much of it the last Send-Document carried
  int job_id_ = 0;
  int documents_ = 0;           // documents the job holds: its labels, then its closing bytes
  bool closing_ = false;        // what is handed over now closes the job: no label
  int closing_documents_ = 0;   // documents of closing bytes the job holds
  std::uint64_t job_bytes_ = 0; // bytes taken for the job, handed over or not
  std::uint64_t in_doubt_ = 0;  // bytes of the last job whose close went unanswered
  bool label_unknown_ = false;  // the connection broke before the label's answer came
  bool closed_ = false;         // the job's close was answered
  bool end_asked_ = false;      // PortEndJob was called for the job
  std::string lost_;            // how the job ended on the spooler's side; empty while it has not
  bool cancel_again_ = false;   // the job was cancelled while open, and listed as waiting again
  std::chrono::steady_clock::time_point asked_at_{};
  bool asked_ = false;
  QueueReadiness readiness_{kStatusTaken, {}};
};

}  // namespace sw
