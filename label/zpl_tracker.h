#pragma once
// Where a thermal printer stands in the ZPL it has been given: inside a
// format (^XA taken, neither ^XZ nor ~JX since) or between formats, and
// inside a command's name or not. The printer places each format's labels
// itself, so a format cut short is cancelled rather than finished: ~JX
// drops the format being received and prints nothing of it.

#include <string>

#include "channel/command_tracker.h"

namespace sw {

class ZplTracker : public CommandTracker {
 public:
  std::unique_ptr<CommandTracker> Copy() const override { return std::make_unique<ZplTracker>(*this); }
  void Take(std::uint8_t byte) override;
  // A command name cut in two made a harmless one, then ~JX when a format
  // is open; between formats nothing is owed.
  std::string Completion() const override;

 private:
  // The command being named (its prefix ^ or ~, and the letters of its
  // two-letter name taken so far), and whether a format is open.
  char prefix_ = 0;
  char name_[2] = {};
  int named_ = 0;
  bool format_open_ = false;
};

}  // namespace sw
