#pragma once
// The printer channel: the one buffered output stream to the printer, which
// offers a refused byte again until the printer takes it or the user gives
// the printer up; the points where a label and a job count as printed; and
// the readiness check every job runs before it prints. It knows only the
// printer: what a user sees of it is its watch's business.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channel/command_tracker.h"
#include "channel/printer_watch.h"
#include "printer_port/printer_port.h"

namespace sw {

inline constexpr std::size_t kChannelBufferSize = 128;

class PrinterChannel {
 public:
  // Sends nothing yet.
  PrinterChannel(PrinterPort& port, PrinterWatch& watch);
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // One write operation: the bytes in order, then everything buffered goes to
  // the port. Writes never fail.
  void Write(std::string_view bytes);

  // The end of a label (or of a test-pattern pass): returns once every byte
  // written so far has reached the printer, or once it was given up. Until
  // then the printer counts as refusing, and the watch hears of it.
  void FinishLabel();
  // The end of a job: its bytes have reached the printer (as FinishLabel),
  // and where the printer can confirm that it read them all, it has (until
  // then it counts as refusing); then the printer is closed so that others
  // can use it until the next job. Labels the printer may have lost are then
  // in LabelsInDoubt, and the printer counts as given up.
  void FinishJob();
  // The labels of the last job, counted from 1 in the order FinishLabel
  // ended them, that counted as printed but that the printer may have lost
  // (a network printer that reset the connection with bytes unread, or never
  // confirmed the job's end): from the first such label to the one that was
  // printing when the loss was found. Empty (first 0) when there are none;
  // cleared by the next readiness check.
  struct LabelsInDoubt {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
  };
  LabelsInDoubt InDoubt() const { return doubt_; }
  // What the jobs from now on are called where the printer keeps a list of
  // them (a spooler's queue); said before a job's first label.
  void TitleJob(std::string_view title) {
    if (PrinterJobPort* jobs = port_.Jobs()) jobs->PortJobTitle(title);
  }
  // True once the printer's side has ended the job it printed into
  // (cancelled, aborted, lost by a spooler): nothing of it will print.
  bool JobLost() {
    const PrinterJobPort* jobs = port_.Jobs();
    return jobs != nullptr && jobs->PortJobLost();
  }
  // Where the last job that went into such a list went ("job labels-42
  // queued on labels"), once: empty when no job went anywhere since it was
  // last taken.
  std::string TakeJobSummary();

  // The readiness check: asks the printer until it is ready, handing every
  // answer that it is not to the watch, which says whether to ask again or
  // give up. True with a ready printer; false when the watch gave it up
  // (PrinterAborted is then set, and the printer closed). A ready printer
  // that was given up inside a label first gets what finishes the cut
  // command and, on a known grid, feeds to the next label's top.
  bool CheckPrinterReady();
  // Set when the printer was given up; the channel then discards what it
  // is given until a readiness check finds the printer ready.
  bool PrinterAborted() const { return aborted_; }
  // Why the printer was last given up, as the port said; empty if never.
  const std::string& GiveUpReason() const { return give_up_reason_; }

  // What follows the printer's commands from now on, told before the first
  // job of a run: its language's tracker, with the grid of the stock, the
  // paper standing on a label's top now. A give-up inside a label then gets
  // what the tracker says finishes it. Until told, nothing is followed and
  // a give-up is owed nothing.
  void FollowCommands(std::unique_ptr<CommandTracker> tracker);

  // The printer was left inside a label by a run this channel did not see
  // end (a server killed while it printed): `where` follows everything
  // that run sent, as far as it is known to have been taken. The next
  // readiness check first sends what finishes any command that can be
  // open and the feed to the next label's top, as after a reset.
  void ResumeInside(std::unique_ptr<CommandTracker> where);

  // Bytes the printer took since this job's readiness check.
  std::uint64_t JobBytes() const { return job_bytes_; }

  // What a give-up left of the label that was being printed. At the give-up
  // the printer is looked at once more: what it has not read of what it
  // took is dropped where no reader holds it (the printer then stands where
  // its reading stopped, and a label it read the whole of counts as
  // printed after all), and waits where a live reader holds it.
  struct CutLabel {
    enum class Left {
      kNothing,    // the printer stopped between labels, on the grid
      kTakenBack,  // the port took the label's bytes back (a capture file)
      kFinished,   // the printer took what finishes the label's cut command
                   // and feeds to the next label's top
      kInside,     // the printer may still be inside a command, off the grid
    };
    Left left = Left::kNothing;
    // Bytes of the label the printer had taken when it was given up: read,
    // or waiting for a reader that holds them.
    std::uint64_t bytes = 0;
    // The label of the job it is, counted from 1 as FinishLabel ends them.
    std::uint64_t label = 0;
    // The bytes wait in the pipe of a reader that holds it open: the label
    // may still print (whole, when `whole`).
    bool waiting = false;
    bool whole = false;
    // The printer itself said it is not ready with every byte it was given
    // at hand (a thermal printer out of paper): it holds the labels it
    // took, and prints them once it is ready again.
    bool printer_holds = false;
    // The printer took the label's print command up to its last byte, and
    // not that byte: it may have printed the label (in doubt), or not.
    bool may_have_printed = false;
    // The printer took what finishes that print command after all: the
    // label prints, and counts printed.
    bool printed = false;
    // How many labels the cut row holds (they print together), as the job
    // that printed them says; 1 where it says nothing.
    std::uint64_t labels = 1;
  };
  // What the last give-up left, as it stands: after FinishCutLabel, or
  // until the next readiness check sends what finishes it.
  CutLabel LastCut() const;
  // The same, once per give-up (a label 0 after that): for a screen that
  // says it once.
  CutLabel TakeLastCut();
  // Labels FinishLabel has ended whole in this job (a label the last look
  // at a give-up found whole among them).
  std::uint64_t LabelsEnded() const { return label_ends_.size(); }
  // The first label of the last job a reset cut and the channel printed
  // again whole (counted from 1 as FinishLabel ends them); 0 when none.
  std::uint64_t RestartedLabel() const { return restarted_label_; }
  // After the printer was given up, for a run that ends there: a printer
  // left inside a label is asked once more whether it is ready and, if it
  // is, offered what finishes the label, each byte once, and counts it as
  // finished once those bytes have drained to the printer, waiting no longer
  // than the port's own time-outs. Says what is left of the label.
  CutLabel FinishCutLabel();

  // Bytes waiting in the buffer: 0 between write operations.
  std::size_t Buffered() const { return fill_; }

 private:
  void Append(std::uint8_t byte);
  void Flush();
  void EndWrite();
  // Hands bytes to the port as it takes them, offering a refused byte again
  // until it is taken or the printer is given up.
  void SendBytes(std::span<const std::uint8_t> bytes);
  // After a refusal: tells the watch and waits before the next attempt;
  // true when the watch gave the printer up meanwhile, or the printer's
  // side ended the job.
  bool ShowRefusalAndWait();
  // FinishLabel's wait: false when the printer was given up.
  bool Drain();
  // Takes what the port says of bytes that may be lost: true when it said
  // some. Said in the middle of a job (a connection the printer reset),
  // the label being printed starts again whole (RestartLabel).
  bool NoteBytesInDoubt();
  // The printer may have the stream up to job byte `until` and nothing
  // after it: what is owed to the old stream is given up, the printer gets
  // what finishes any command that can be open and the feed to the next
  // label's top, then the label being printed again from its start.
  void RestartLabel(std::uint64_t until);
  // At a job's end: which labels are in doubt, and the count starts again.
  void EndJobAccount();
  void ForgetJobBytes();
  enum class Outcome { kAtOnce, kAfterRefusals, kGivenUp };
  // Makes `attempt` again, about once a second, while its answer has a fault
  // bit, telling the watch of every refusal, until it succeeds or the watch
  // gives the printer up.
  template <class Attempt>
  Outcome Persist(Attempt attempt);
  // Gives the printer up where it stands; a port that can take back what
  // it holds of the label being printed does so.
  Outcome GiveUp();
  // The printer has everything up to here as whole labels.
  void MarkLabelEnd();
  // Asked by the port while one of its calls waits.
  bool PortMayWait();
  // Closes the port, keeping what it says of the job it closed.
  void ClosePort();
  // Takes what the port answered: true when it refused.
  bool Note(const PortAnswer& answer);
  // The last `count` bytes taken never reach the printer: the printer
  // stands where it stood before them.
  void ForgetTaken(std::uint64_t count);

  PrinterPort& port_;
  PrinterWatch& watch_;
  std::array<std::uint8_t, kChannelBufferSize> buffer_{};
  std::size_t fill_ = 0;
  bool aborted_ = false;
  // From the first refusal until the printer takes the byte: the port's
  // waits then give way to the user's Esc.
  bool refusing_ = false;
  std::string give_up_reason_;
  std::string job_summary_;
  // Where the printer stands in the command stream and on the label grid,
  // and what it is owed when it was given up inside a label.
  std::unique_ptr<CommandTracker> tracker_;
  std::string owed_;
  // The bytes taken since the last label end, and where the printer stood
  // there.
  std::uint64_t label_bytes_ = 0;
  std::vector<std::uint8_t> label_taken_;
  std::unique_ptr<CommandTracker> label_start_;
  // FinishLabel is waiting for the label's bytes to reach the printer.
  bool finishing_label_ = false;
  // Why the printer last refused or was not ready, as the port said.
  std::string reason_;
  // What the last give-up left of its label.
  std::uint64_t cut_bytes_ = 0;
  bool cut_taken_back_ = false;
  std::uint64_t cut_label_ = 0;
  bool cut_waiting_ = false;
  bool cut_whole_ = false;
  bool printer_holds_ = false;
  bool cut_print_taken_ = false;  // the cut label's print command lacks only its last byte
  bool cut_owed_finished_ = false;
  bool cut_taken_ = false;  // TakeLastCut has said it  // FinishCutLabel delivered what finishes it
  bool holds_ = false;  // the last refusal was the printer's own, all bytes at hand
  // Bytes the printer took in this job, and where each label of it ended.
  std::uint64_t job_bytes_ = 0;
  std::vector<std::uint64_t> label_ends_;
  // The first byte of this job that the printer may have lost, and how far
  // the job had come when the last such loss was found.
  std::optional<std::uint64_t> doubt_from_;
  std::uint64_t doubt_until_ = 0;
  // After a label started again: the labels in doubt end with the last one
  // ended before it.
  std::optional<std::uint64_t> doubt_last_label_;
  // FinishJob is ending the job: bytes in doubt are named, not sent again.
  bool ending_job_ = false;
  std::uint64_t restarted_label_ = 0;
  bool restarting_ = false;
  LabelsInDoubt doubt_;
};

}  // namespace sw
