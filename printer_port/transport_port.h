#pragma once
// What every transport of the printer port shares: the target's name, the
// time-out, the watch, the reason of the last call that failed (the
// bookkeeping the spooler's port shares too), the ledger of bytes a kernel
// queue may still hold, and the one loop that hands bytes to a descriptor.

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <sys/types.h>

#include "printer_port/delivery_ledger.h"
#include "printer_port/port_reason.h"
#include "printer_port/port_wait.h"
#include "printer_port/printer_port.h"

namespace sw {

// The bookkeeping every port shares, whatever it reaches: the target's
// name, the time-out, the watch and the reason of the last call that failed.
class PortBookkeeping : public PrinterPort {
 public:
  PortAnswer PortStatus() final { return Answer(ReadStatus()); }
  void SetWatch(PortWatch watch) override { watch_ = std::move(watch); }

 protected:
  // The status PortStatus answers, its reason kept as the calls below keep
  // it.
  virtual std::uint8_t ReadStatus() = 0;
  // `status` with the reason of the last call that failed, when it is not
  // a ready one.
  PortAnswer Answer(std::uint8_t status) const {
    if (IsReadyStatus(status) && (status & kStatusFaultMask) == 0) return {status, {}};
    return {status, reason_};
  }

  // `name` is how reasons name the target ("/dev/usb/lp0").
  PortBookkeeping(std::string name, std::chrono::milliseconds time_out)
      : name_(std::move(name)), time_out_(time_out) {}

  // A wait for one call, ending at the time-out or when the watch says so.
  PortWait StartWait() const { return PortWait(time_out_, watch_); }
  // The same, ending `time_out` from now at the latest.
  PortWait StartWait(std::chrono::milliseconds time_out) const {
    return PortWait(std::min(time_out, time_out_), watch_);
  }

  // The printer answered: no reason; returns `status`.
  std::uint8_t Answered(std::uint8_t status) {
    reason_.clear();
    return status;
  }
  // The call failed because of `what`; returns `status`.
  std::uint8_t Refused(std::uint8_t status, std::string_view what) { return RefusedAs(status, name_, what); }
  // The same, naming something other than the target (a host name).
  std::uint8_t RefusedAs(std::uint8_t status, std::string_view named, std::string_view what) {
    reason_ = PortReasonText(named, what);
    return status;
  }

 private:
  std::string name_;
  std::chrono::milliseconds time_out_;
  PortWatch watch_;
  std::string reason_;
};

class TransportPort : public PortBookkeeping {
 public:
  // The target is reached (opened or connected) when it is not, the bytes
  // still owed from an earlier stream go first, then as much of the run as
  // the target takes in one write.
  PortPrinted PortPrintBytes(std::span<const std::uint8_t> bytes) final;
  // Where the kernel keeps written bytes in a queue of its own, waits until
  // it is empty; where nothing tells (a file, a printer driver), answers at
  // once. Bytes still owed are handed over first.
  PortAnswer PortDrain() final { return Answer(Drain()); }
  // What is owed and what the kernel's queue still holds; dropped (see
  // DropQueued) unless a live reader holds it.
  PortQueue PortGiveUp() final;

 protected:
  // `name` is how reasons name the target ("/dev/usb/lp0").
  TransportPort(std::string name, std::chrono::milliseconds time_out)
      : PortBookkeeping(std::move(name), time_out) {}

  std::uint8_t Drain();

  virtual bool IsOpen() const = 0;
  // 0 with the target open, opening or connecting it when it is not; else
  // the status of a port that is not ready, with its reason.
  virtual std::uint8_t Reach(PortWait& wait) = 0;

  // The write loop's steps, for the open target:
  // 0 when a write may be tried now, else the status of a line that holds
  // writes back (a serial printer's DSR), with its reason.
  virtual std::uint8_t MayWrite(PortWait&) { return 0; }
  // One write(2) or send(2) of at most `count` bytes that never blocks: how
  // many were written, or -1 with errno (EAGAIN: no room now).
  virtual ssize_t WriteOnce(const std::uint8_t* bytes, std::size_t count) = 0;
  // Waits for room after EAGAIN: false when the wait is over first.
  virtual bool WaitForRoom(PortWait& wait) = 0;
  // The status, with its reason, of a target that found no room in time.
  virtual std::uint8_t NoRoom() = 0;
  // The status, with its reason, of a write that failed with `error` (the
  // target may be closed then, to be opened again at the next call).
  virtual std::uint8_t WriteFailed(int error) = 0;
  // True when a write may raise SIGPIPE (a pipe): it is then held back.
  virtual bool MayBreakPipe() const { return false; }

  // True when the kernel keeps what was written in a queue of its own (a
  // pipe, a send queue, a tty's output queue) until the printer takes it;
  // QueuedBytes then says how much it still holds.
  virtual bool Queues() const = 0;
  virtual std::size_t QueuedBytes() const = 0;
  // True when what the kernel's queue holds has a reader that may still
  // read it (a FIFO or a pipe whose reader holds it open).
  virtual bool ReaderHolds() const { return false; }
  // Drops what the kernel's queue holds, so that it never reaches the
  // printer (a socket is reset, a serial line's queue flushed).
  virtual void DropQueued() {}
  // While a drain waits for a queue that is not empty: 0 to go on waiting,
  // else how the drain ends (the printer went away).
  virtual std::uint8_t DrainEnded() { return 0; }
  // Why a queue that does not empty in time has not.
  virtual std::string_view NotDraining() const = 0;

  // Hands some of `bytes` to the open target: how many, or 0 with `status`
  // saying why none could be. Waits for room as the transport says.
  std::size_t Write(const std::uint8_t* bytes, std::size_t count, PortWait& wait, std::uint8_t& status);
  // Hands `question` to the open target and reads the printer's answer from
  // `answer_fd` until `answer_length` says it is whole; nothing when the
  // question could not be sent or no whole answer came before the wait
  // ended. Answers carry no mark of their question, so while earlier
  // questions are unanswered the question goes once more than their number
  // and the answer taken is the one after as many answers: whether the
  // printer answers the earlier ones late or never, that answer is one to
  // a question of this call.
  std::optional<std::string> Ask(int answer_fd, std::string_view question,
                                 const std::function<std::size_t(std::string_view)>& answer_length, PortWait& wait);
  // 0 once every owed byte has been handed over, else a refused status.
  std::uint8_t HandOwed(PortWait& wait);
  // A new connection: no question asked before it can be answered on it.
  void ForgetQuestions() { unanswered_.clear(); }
  DeliveryLedger& Ledger() { return ledger_; }
  // Every byte taken since the port was made (not counting owed bytes
  // handed again).
  std::uint64_t TakenBytes() const { return taken_; }

 private:
  DeliveryLedger ledger_;
  std::uint64_t taken_ = 0;
  // When each question whose answer has not been read was asked, oldest
  // first.
  std::deque<PortWait::Clock::time_point> unanswered_;
};

}  // namespace sw
