#pragma once
// The printer channel's watch for a command run: a printer that refuses or
// is not ready is named on standard error with its reason, once for each
// time it stops, and asked again about once a second until --wait runs out
// or a stop signal comes; then it is given up. A second stop signal ends
// the run at once, also while a port call waits.

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/command_report.h"
#include "channel/printer_watch.h"
#include "system/command_host.h"

namespace sw {

class CommandWatch : public PrinterWatch {
 public:
  CommandWatch(CommandHost& host, CommandReport& report, std::uint64_t wait_seconds)
      : host_(host), report_(report), wait_ms_(wait_seconds * 1000) {}

  // Called when a second stop signal has come: the run is to end at once.
  std::function<void()> on_second_stop;
  // True when the printer refuses for good (the program reading standard
  // output has ended): it is given up at once instead of asked again.
  std::function<bool()> refusal_is_final;

  void BeforeSending() override {}
  void PrinterWaits() override;
  void AfterWrite() override;
  void PrinterRefused(std::string_view reason, bool first) override;
  void PrinterTook() override {}
  bool WaitBeforeRetry(int milliseconds) override;
  bool GivenUp() override;

  void CheckingPrinter() override {}
  // As a refusal: said once, then asked again about once a second.
  ReadinessAnswer PrinterNotReady(std::string_view reason, bool first) override;
  void PrinterReady() override {}

 private:
  void EndAtASecondStop();

  CommandHost& host_;
  CommandReport& report_;
  std::uint64_t wait_ms_;
  std::int64_t refused_since_ms_ = 0;
};

}  // namespace sw
