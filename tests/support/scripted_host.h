#pragma once
// A command host for tests: messages collected in a string, a virtual clock
// that only Sleep moves, and stop signals that a test raises at a chosen
// moment.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "system/command_host.h"

namespace sw::test {

class ScriptedHost : public CommandHost {
 public:
  void Tell(std::string_view text) override { told += text; }
  bool TellsATerminal() const override { return terminal; }
  int TerminalColumns() const override { return columns; }
  bool StandardOutputIsATerminal() const override { return output_terminal; }
  bool StandardOutputReaderGone() const override { return output_reader_gone; }
  std::int64_t NowMs() override { return clock_ms; }
  void Sleep(int milliseconds) override {
    clock_ms += milliseconds;
    if (on_sleep) on_sleep();
  }
  int StopRequests() const override { return stop_requests; }
  int StopSignal() const override { return stop_signal; }

  void Stop(int signal_number) {
    ++stop_requests;
    stop_signal = signal_number;
  }

  std::string told;
  bool terminal = false;
  int columns = 0;
  bool output_terminal = false;
  bool output_reader_gone = false;
  std::int64_t clock_ms = 0;
  int stop_requests = 0;
  int stop_signal = 0;
  std::function<void()> on_sleep;
};

}  // namespace sw::test
