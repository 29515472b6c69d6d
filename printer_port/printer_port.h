#pragma once
// The printer port in two: the byte port every transport is (bytes handed
// over in runs with an answer after each attempt, a drain, a status that
// carries its reason), and the job interface only the ports with jobs have
// (a title, the job's end, where it went, a job lost, bytes in doubt).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sw {

// Status byte bits, as the PC's printer service reports them.
inline constexpr std::uint8_t kStatusTimeOut = 0x01;
inline constexpr std::uint8_t kStatusIoError = 0x08;
inline constexpr std::uint8_t kStatusSelected = 0x10;
inline constexpr std::uint8_t kStatusOutOfPaper = 0x20;
inline constexpr std::uint8_t kStatusAcknowledge = 0x40;
inline constexpr std::uint8_t kStatusNotBusy = 0x80;
// A byte answered with any of these was refused: time-out, I/O error, out of paper.
inline constexpr std::uint8_t kStatusFaultMask = kStatusTimeOut | kStatusIoError | kStatusOutOfPaper;
// What a port answers for a byte it took, or a drain that completed.
inline constexpr std::uint8_t kStatusTaken = kStatusNotBusy | kStatusSelected;  // 0x90

// A byte or a drain that could not be done in time: time-out, selected.
inline constexpr std::uint8_t kStatusTimedOut = kStatusSelected | kStatusTimeOut;  // 0x11

// Only these two exact values count as a ready printer.
constexpr bool IsReadyStatus(std::uint8_t status) { return status == 0x90 || status == 0x80; }

// Called again and again, about every 50 ms, while a port call waits for
// the printer (a write that would block, a connection or name lookup, a
// drain). Returning false ends the wait at once; the call then answers as
// it does for a time-out.
using PortWatch = std::function<bool()>;

// What a port answers: the status byte after the attempt, and, when it is
// not ready or refused something, why, in words a user can act on, naming
// the target ("/dev/usb/lp0: permission denied (add yourself to group lp)").
// The reason is empty while the printer answers.
struct PortAnswer {
  std::uint8_t status = kStatusTaken;
  std::string reason;
  // The printer itself says it is not ready (a thermal printer out of
  // paper) while every byte it was given has reached it: it holds what it
  // took, and prints it once it is ready again.
  bool printer_holds = false;

  // A fault bit is set: the byte or the drain was refused.
  bool Refused() const { return (status & kStatusFaultMask) != 0; }
  bool Ready() const { return IsReadyStatus(status); }
  bool operator==(const PortAnswer&) const = default;
};

// What became of a run of bytes offered to the port: the first `taken` of
// them were taken. With a fault bit in the answer, the byte after them was
// refused; without one, the rest was simply not taken yet and is offered
// again at once. Nothing taken always comes with a fault bit.
struct PortPrinted {
  std::size_t taken = 0;
  PortAnswer answer;
};

// What a last look at a printer given up finds of the bytes taken: how
// many are still on this side (in a kernel queue: a socket's unsent and
// unacknowledged bytes, a pipe's unread bytes, a serial line's output
// queue; or owed from a stream that broke), and whether a reader that
// holds them (a FIFO's reader that has the pipe open) may still read them.
struct PortQueue {
  std::uint64_t bytes = 0;
  bool reader_holds = false;
};

class PrinterJobPort;

// The byte port: bytes handed over in runs, a drain, the printer's status,
// and the question a printer that answers is asked. Nothing is opened
// before the first call, and no call waits much longer than the port's
// time-out (3 s unless told).
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Offers a run of bytes (a line of a label, a graphics row) at once; see
  // PortPrinted. A refused byte was not handed over at all and can simply
  // be offered again. Returns within a bounded time whatever the printer
  // does.
  virtual PortPrinted PortPrintBytes(std::span<const std::uint8_t> bytes) = 0;
  // One byte, as a run of one: the answer to it.
  PortAnswer PortPrintByte(std::uint8_t byte) { return PortPrintBytes({&byte, 1}).answer; }
  // The printer's status; exactly 0x90 or 0x80 means ready. Sends nothing,
  // but opens the target when it is not open.
  virtual PortAnswer PortStatus() = 0;
  // Waits, at most the time-out, until every byte taken so far has left
  // this computer for the printer. 0x90 when it has; otherwise a status
  // with a fault bit, and the bytes not yet delivered are kept and
  // delivered first when the printer can take them again (after a new
  // connection too): a taken byte is never dropped.
  virtual PortAnswer PortDrain() { return {}; }
  // The printer was given up inside a label: takes back the last `bytes`
  // bytes the port took (those of the cut label) where it can, so that
  // what it holds ends with a whole label, and returns true. A capture
  // file is cut back; a port whose printer may already have the bytes
  // takes nothing back and returns false.
  virtual bool PortTakeBack(std::uint64_t bytes) {
    static_cast<void>(bytes);
    return false;
  }
  // The printer is given up: a last look, without waiting, at what of the
  // bytes taken it has not read (see PortQueue). Those no reader holds are
  // dropped, never to be sent: the printer stands where its reading
  // stopped. Those a live reader holds cannot be taken back and stay.
  virtual PortQueue PortGiveUp() { return {}; }
  // The job is over (its bytes drained): the target is closed so that
  // others can use the printer. The next call opens it again.
  virtual void PortClose() {}
  // The watch every wait of this port calls from now on; empty: waits run
  // to their time-out.
  virtual void SetWatch(PortWatch watch) { static_cast<void>(watch); }
  // Asks a printer that answers (a socket, a serial line) `question` once
  // everything taken has been drained, and reads its answer until
  // `answer_length` says it is whole (a nonzero length), waiting at most
  // `within` (and never past the watch). Answers are matched to their
  // questions: an answer to an earlier question that came too late is not
  // taken for this one's. Nothing on a target that cannot answer (a file,
  // a pipe, a spooler queue), or when no whole answer came in time.
  virtual std::optional<std::string> PortAsk(std::string_view question,
                                             const std::function<std::size_t(std::string_view)>& answer_length,
                                             std::chrono::milliseconds within) {
    static_cast<void>(question);
    static_cast<void>(answer_length);
    static_cast<void>(within);
    return std::nullopt;
  }
  // The port's jobs, where the printer has them (a spooler's queue, a
  // network printer that confirms a job's end); null where it does not.
  virtual PrinterJobPort* Jobs() { return nullptr; }
};

// The jobs of a port whose printer has them: what a job is called, its end,
// where it went, whether the printer's side ended it, and which of its
// bytes the printer may have lost.
class PrinterJobPort {
 public:
  virtual ~PrinterJobPort() = default;
  // What the jobs from now on are called where a printer keeps a list of
  // them (a spooler's queue): the program's name, the label name and how
  // many labels. Said before a job's first label.
  virtual void PortJobTitle(std::string_view title) { static_cast<void>(title); }
  // The end of a job, after its last drain and before PortClose: a port
  // that keeps a list of jobs closes the job there, so that it prints; a
  // network printer is told that the job is over and waited for, at most
  // the time-out, until it says that it has read every byte of it (it
  // answers the port's end of the stream with its own). Answers as
  // PortDrain does (0x90 also where nothing can tell); a refusal is asked
  // again the same way.
  virtual PortAnswer PortEndJob() { return {}; }
  // What is handed over from now on to the job's end closes the job (the
  // language's last commands): it is no label, and a port that counts
  // labels does not count it as one.
  virtual void PortClosingBytes() {}
  // After PortClose: where the job it closed went, in words a user can act
  // on ("job labels-42 queued on labels"); empty when it closed no such job.
  virtual std::string PortJobSummary() const { return {}; }
  // True once the port has learnt that the job it prints into has ended
  // on the printer's side (cancelled, aborted, or lost by a spooler),
  // until its next job begins: nothing of that job will print, and asking
  // again cannot change it, so its refusal gives the printer up at once.
  virtual bool PortJobLost() const { return false; }
  // Bytes the port took that the printer may never have got, and that it
  // will not send again because it cannot know which they were (a network
  // printer that reset the connection with bytes its stack had acknowledged
  // and its reader never read): how many of the latest taken bytes, counted
  // back from the last one, to the first of them that may be lost. Said
  // once: 0 until more are in doubt.
  virtual std::uint64_t PortTakeBytesInDoubt() { return 0; }
  // Of the bytes the last PortTakeBytesInDoubt said, how many at their end
  // are not in doubt: the printer never acknowledged them, so they never
  // reached it (they are owed to the next connection until given up).
  virtual std::uint64_t PortBytesAfterDoubt() const { return 0; }
};

}  // namespace sw
