#pragma once
// The printer channel's watch for the server: nobody looks at a screen, so
// a printer that refuses or is not ready is recorded (the job waits, with
// the printer's reason) and asked again about once a second until it takes
// the job, the job is cancelled or the server stops.

#include <functional>
#include <string_view>

#include "channel/printer_watch.h"

namespace sw {

class ServerWatch : public PrinterWatch {
 public:
  struct Hooks {
    // True when the label in flight may be given up: the job was
    // cancelled or the server is stopping.
    std::function<bool()> give_up;
    // The printer refuses, for `reason`; called at every attempt.
    std::function<void(std::string_view reason)> refused;
    // The printer takes bytes again after refusing.
    std::function<void()> took;
    // The printer took bytes: after every port call that took some.
    std::function<void()> sent = nullptr;
  };
  explicit ServerWatch(Hooks hooks) : hooks_(std::move(hooks)) {}

  void BeforeSending() override {}
  void AfterWrite() override {}
  void PrinterWaits() override {}
  void PrinterRefused(std::string_view reason, bool first) override;
  void PrinterTook() override;
  bool WaitBeforeRetry(int milliseconds) override;
  bool GivenUp() override { return hooks_.give_up(); }

  void CheckingPrinter() override {}
  // Not ready: recorded as a refusal is, and asked again about once a
  // second until the job may be given up.
  ReadinessAnswer PrinterNotReady(std::string_view reason, bool first) override;
  void PrinterReady() override { PrinterTook(); }

 private:
  Hooks hooks_;
  bool refusing_ = false;
};

}  // namespace sw
