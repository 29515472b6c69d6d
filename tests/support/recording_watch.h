#pragma once
// A printer watch for tests that need a printer channel without a screen:
// it counts what the channel tells it and gives the printer up only when
// told to.

#include <string>
#include <string_view>
#include <vector>

#include "channel/printer_watch.h"

namespace sw::test {

class RecordingWatch : public PrinterWatch {
 public:
  void BeforeSending() override { ++flushes; }
  void AfterWrite() override { ++writes; }
  void PrinterWaits() override { ++waits; }
  void PrinterRefused(std::string_view reason, bool first) override {
    refusals.emplace_back(reason);
    if (first) ++stalls;
  }
  void PrinterTook() override { ++taken; }
  bool WaitBeforeRetry(int milliseconds) override {
    waited_ms += milliseconds;
    return give_up;
  }
  bool GivenUp() override { return give_up; }
  void CheckingPrinter() override { ++checks; }
  ReadinessAnswer PrinterNotReady(std::string_view reason, bool first) override {
    PrinterRefused(reason, first);
    return WaitBeforeRetry(1000) ? ReadinessAnswer::kGiveUp : ReadinessAnswer::kAskAgain;
  }
  void PrinterReady() override { ++ready; }

  int checks = 0;
  int ready = 0;
  int flushes = 0;
  int writes = 0;
  int taken = 0;
  int waited_ms = 0;
  int waits = 0;
  int stalls = 0;
  std::vector<std::string> refusals;
  bool give_up = false;
};

}  // namespace sw::test
