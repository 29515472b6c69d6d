#pragma once
// Where a thermal printer stands in the EPL2 it has been given: inside a
// command line or between lines, inside a quoted data string (and after
// its escaping backslash) or not. A label form is printed only by its P
// line, so a form cut short is left unprinted: what is owed is what ends
// the cut line harmlessly, never a P. The next form's N clears what the
// cut one drew.

#include <string>

#include "channel/command_tracker.h"

namespace sw {

class EplTracker : public CommandTracker {
 public:
  std::unique_ptr<CommandTracker> Copy() const override { return std::make_unique<EplTracker>(*this); }
  void Take(std::uint8_t byte) override;
  // A quote left open closed (its pending escape made a backslash), a P
  // line made one the printer refuses (a letter after its count, so that
  // it prints nothing), then the line end; nothing between lines.
  std::string Completion() const override;

 private:
  std::size_t line_bytes_ = 0;
  char first_ = 0;  // the line's first byte, its command's letter
  bool quoted_ = false;
  bool escaped_ = false;
};

}  // namespace sw
