#pragma once
// What every transport of the printer port keeps beside its descriptor: the
// target's name, the time-out, the watch and the reason of the last call
// that failed.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/port_reason.h"
#include "platform/port_wait.h"
#include "platform/printer_port.h"

namespace sw {

// A byte or a drain that could not be done in time: time-out, selected.
inline constexpr std::uint8_t kStatusTimedOut = kStatusSelected | kStatusTimeOut;  // 0x11

class TransportPort : public PrinterPort {
 public:
  std::string PortReason() const override { return reason_; }
  void SetWatch(PortWatch watch) override { watch_ = std::move(watch); }

 protected:
  // `name` is how reasons name the target ("/dev/usb/lp0").
  TransportPort(std::string name, std::chrono::milliseconds time_out)
      : name_(std::move(name)), time_out_(time_out) {}

  // A wait for one call, ending at the time-out or when the watch says so.
  PortWait StartWait() const { return PortWait(time_out_, watch_); }
  std::chrono::milliseconds TimeOut() const { return time_out_; }
  const std::string& Name() const { return name_; }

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

}  // namespace sw
