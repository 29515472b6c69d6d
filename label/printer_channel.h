#pragma once
// The printer channel: the one buffered output stream to the printer, which
// offers a refused byte again until the printer takes it or the user gives
// the printer up; the points where a label and a job count as printed; and
// the readiness check every job on the screen runs before it prints.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "label/printer_command_state.h"
#include "label/printer_watch.h"
#include "printer_port/printer_port.h"
#include "ui/screen.h"

namespace sw {

inline constexpr std::size_t kChannelBufferSize = 128;

class PrinterChannel {
 public:
  // Sends nothing yet.
  PrinterChannel(PrinterPort& port, PrinterWatch& watch);
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // One write operation: the bytes in order, then everything buffered goes to
  // the port. WriteLine adds the line end 13 10 first. Writes never fail.
  void Write(std::string_view bytes);
  void WriteLine(std::string_view bytes = {});

  // The end of a label (or of a test-pattern pass): returns once every byte
  // written so far has reached the printer, or once the user gave it up.
  // Until then the printer counts as refusing, with the notice and Esc.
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
  void TitleJob(std::string_view title) { port_.PortJobTitle(title); }
  // Where the last job that went into such a list went ("job labels-42
  // queued on labels"), once: empty when no job went anywhere since it was
  // last taken.
  std::string TakeJobSummary();

  // Returns with a ready printer (PrinterAborted false, EntryStatus 1) or
  // after the user's Esc at the off-line pop-up it shows on `screen`
  // (PrinterAborted true, EntryStatus EntryCancelled). A ready printer
  // that was given up inside a command first gets what finishes it.
  void CheckPrinterReady(Screen& screen);
  // Without a screen: asks the printer until it is ready, showing every
  // answer that it is not through the watch, about once a second; false
  // when the watch gave it up (PrinterAborted is then set).
  bool WaitUntilReady();
  // Set when the user gave the printer up; the channel then discards what it
  // is given until a readiness check finds the printer ready.
  bool PrinterAborted() const { return aborted_; }
  // Why the printer was last given up, as the port said; empty if never.
  const std::string& GiveUpReason() const { return give_up_reason_; }

  // Bytes waiting in the buffer: 0 between write operations.
  std::size_t Buffered() const { return fill_; }

 private:
  void Append(std::uint8_t byte);
  void Flush();
  void EndWrite();
  // Hands bytes to the port as it takes them, offering a refused byte again
  // until it is taken or the printer is given up.
  void SendBytes(std::span<const std::uint8_t> bytes);
  // After a refusal: shows it and waits before the next attempt; true when
  // the user gave the printer up meanwhile, or the printer's side ended the
  // job.
  bool ShowRefusalAndWait();
  // FinishLabel's wait: false when the printer was given up.
  bool Drain();
  // Takes what the port says of bytes that may be lost: true when it said
  // some.
  bool NoteBytesInDoubt();
  // At a job's end: which labels are in doubt, and the count starts again.
  void EndJobAccount();
  void ForgetJobBytes();
  enum class Outcome { kAtOnce, kAfterRefusals, kGivenUp };
  // Makes `attempt` again, about once a second, while its answer has a fault
  // bit, showing every refusal, until it succeeds or the user gives up.
  template <class Attempt>
  Outcome Persist(Attempt attempt);
  // Gives the printer up where it stands.
  Outcome GiveUp();
  // True when the printer is not ready; a slow answer is said on `screen`
  // when there is one.
  bool QueryStatus(Screen* screen);
  // Asked by the port while one of its calls waits.
  bool PortMayWait();
  // Closes the port, keeping what it says of the job it closed.
  void ClosePort();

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
  // The command the printer was left inside when it was given up.
  PrinterCommandState command_state_;
  std::string owed_;
  // Bytes the printer took in this job, and where each label of it ended.
  std::uint64_t job_bytes_ = 0;
  std::vector<std::uint64_t> label_ends_;
  // The first byte of this job that the printer may have lost, and how far
  // the job had come when the last such loss was found.
  std::optional<std::uint64_t> doubt_from_;
  std::uint64_t doubt_until_ = 0;
  LabelsInDoubt doubt_;
  // While a readiness check waits for the port: the line that says so.
  class CheckingLine;
  CheckingLine* checking_ = nullptr;
};

}  // namespace sw
