#pragma once
// Where a TSPL printer stands in what it has been given: inside a command
// line (bytes since the last line end) and inside a quoted string of it.
// Each row of labels is a job of its own that starts by clearing the
// image buffer (CLS) and prints only at its PRINT line, so a row cut short
// is not printed at all: its cut line is finished so that it does nothing
// (a string closed, a cut PRINT made a command the printer refuses), and
// the next row begins clean.

#include <string>

#include "channel/command_tracker.h"

namespace sw {

class TsplTracker : public CommandTracker {
 public:
  std::unique_ptr<CommandTracker> Copy() const override { return std::make_unique<TsplTracker>(*this); }
  void Take(std::uint8_t byte) override;
  // Nothing between lines; inside one, a quote that closes an open string,
  // "X" where the line is a PRINT (so that it prints nothing), and the
  // line end.
  std::string Completion() const override;
  // A PRINT line taken up to its CR: a printer may act on it at the CR.
  bool PrintCommandTaken() const override;

 private:
  // The start of the line, as far as telling a PRINT needs.
  std::string start_;
  bool line_open_ = false;
  bool in_string_ = false;
  bool carriage_returned_ = false;
  // The bytes of an escaped quote \["] matched so far inside a string.
  std::size_t escape_ = 0;
};

}  // namespace sw
