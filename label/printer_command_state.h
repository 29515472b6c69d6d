#pragma once
// Where the printer stands in the command stream it has been given: between
// commands, or inside one (its parameters, or the graphics columns it still
// expects). When the user gives a printer up in the middle of a command,
// this says what to send to finish that command harmlessly, so that the
// next job starts on a printer in a known state instead of having its first
// bytes taken as graphics.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sw {

class PrinterCommandState {
 public:
  // Follows one byte the printer took.
  void Take(std::uint8_t byte);
  // True while a command is unfinished.
  bool InCommand() const { return state_ != State::kText; }
  // What finishes the unfinished command: its missing parameters as 0 (no
  // feed, no columns), the graphics columns still owed as blank (0) columns,
  // then a line end; empty between commands. Feeding these bytes to Take
  // brings the state back between commands.
  std::string Completion() const;

 private:
  enum class State { kText, kEscape, kParameters, kGraphics };

  State state_ = State::kText;
  char command_ = 0;
  // The parameters read so far and how many the command has.
  std::uint8_t parameters_[3] = {};
  std::size_t have_ = 0;
  std::size_t want_ = 0;
  // Graphics bytes still to come.
  std::size_t owed_ = 0;
};

}  // namespace sw
