#pragma once
// What every transport of the printer port shares: the target's name, the
// time-out, the watch, the reason of the last call that failed (the
// bookkeeping the spooler's port shares too), the ledger of bytes a kernel
// queue may still hold, and how one byte is printed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "printer_port/delivery_ledger.h"
#include "printer_port/port_reason.h"
#include "printer_port/port_wait.h"
#include "printer_port/printer_port.h"

namespace sw {

// The bookkeeping every port shares, whatever it reaches: the target's
// name, the time-out, the watch and the reason of the last call that failed.
class PortBookkeeping : public PrinterPort {
 public:
  std::string PortReason() const override { return reason_; }
  void SetWatch(PortWatch watch) override { watch_ = std::move(watch); }

 protected:
  // `name` is how reasons name the target ("/dev/usb/lp0").
  PortBookkeeping(std::string name, std::chrono::milliseconds time_out)
      : name_(std::move(name)), time_out_(time_out) {}

  // A wait for one call, ending at the time-out or when the watch says so.
  PortWait StartWait() const { return PortWait(time_out_, watch_); }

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
  // still owed from an earlier stream go first, then the byte.
  std::uint8_t PortPrintByte(std::uint8_t byte) final;
  // Where the kernel keeps written bytes in a queue of its own, waits until
  // it is empty; where nothing tells (a file, a printer driver), answers at
  // once. Bytes still owed are handed over first.
  std::uint8_t PortDrain() final;

 protected:
  // `name` is how reasons name the target ("/dev/usb/lp0").
  TransportPort(std::string name, std::chrono::milliseconds time_out)
      : PortBookkeeping(std::move(name), time_out) {}

  virtual bool IsOpen() const = 0;
  // 0 with the target open, opening or connecting it when it is not; else
  // the status of a port that is not ready, with its reason.
  virtual std::uint8_t Reach(PortWait& wait) = 0;
  // Hands some of `bytes` to the open target: how many, or 0 with `status`
  // saying why none could be (the target may have been closed then).
  virtual std::size_t Write(const std::uint8_t* bytes, std::size_t count, PortWait& wait,
                            std::uint8_t& status) = 0;
  // True when the kernel keeps what was written in a queue of its own (a
  // pipe, a send queue, a tty's output queue) until the printer takes it;
  // QueuedBytes then says how much it still holds.
  virtual bool Queues() const = 0;
  virtual std::size_t QueuedBytes() const = 0;
  // While a drain waits for a queue that is not empty: 0 to go on waiting,
  // else how the drain ends (the printer went away).
  virtual std::uint8_t DrainEnded() { return 0; }
  // Why a queue that does not empty in time has not.
  virtual std::string_view NotDraining() const = 0;

  // 0 once every owed byte has been handed over, else a refused status.
  std::uint8_t HandOwed(PortWait& wait);
  DeliveryLedger& Ledger() { return ledger_; }

 private:
  DeliveryLedger ledger_;
};

}  // namespace sw
