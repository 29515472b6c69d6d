#pragma once
// What a command run (printing without a screen) needs of the world around
// it: standard error for its messages, a clock and a wait, and the stop
// signals (Ctrl-C, SIGTERM) that ask it to end.

#include <cstdint>
#include <string_view>

#include "terminal/terminal_signals.h"

namespace sw {

class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // Writes a message to the user.
  virtual void Tell(std::string_view text) = 0;
  // True when the messages go to a terminal, where progress is redrawn in
  // place; false on a pipe or a file.
  virtual bool TellsATerminal() const = 0;
  // The width of that terminal in columns; 0 when not known.
  virtual int TerminalColumns() const { return 0; }
  // For a run that prints on the program's standard output (--printer -):
  // whether that is a terminal, and whether the program reading it from a
  // pipe has ended (it cannot come back).
  virtual bool StandardOutputIsATerminal() const { return false; }
  virtual bool StandardOutputReaderGone() const { return false; }
  // Milliseconds on a clock that only moves forward.
  virtual std::int64_t NowMs() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // How many stop signals have come so far, and the last one (0: none).
  virtual int StopRequests() const = 0;
  virtual int StopSignal() const = 0;
};

// The real one: standard error, the monotonic clock, and the stop signals,
// caught from construction until destruction.
class StandardErrorHost : public CommandHost {
 public:
  StandardErrorHost();
  void Tell(std::string_view text) override;
  bool TellsATerminal() const override { return on_terminal_; }
  int TerminalColumns() const override;
  bool StandardOutputIsATerminal() const override;
  bool StandardOutputReaderGone() const override;
  std::int64_t NowMs() override;
  void Sleep(int milliseconds) override;
  int StopRequests() const override { return StopSignals::Count(); }
  int StopSignal() const override { return StopSignals::Pending(); }

 private:
  StopSignals signals_;
  bool on_terminal_;
};

}  // namespace sw
