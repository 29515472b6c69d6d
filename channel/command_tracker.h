#pragma once
// What the printer channel follows of the command stream a printer took,
// so that a printer given up in the middle of a label can be brought back
// to a known state: between commands and, where the language places labels
// on a grid, on a label's top. Each printer language brings its own.

#include <cstdint>
#include <memory>
#include <string>

namespace sw {

class CommandTracker {
 public:
  virtual ~CommandTracker() = default;
  // Follows one byte the printer took.
  virtual void Take(std::uint8_t byte) = 0;
  // What finishes the command the printer was left inside, harmlessly, and
  // brings the paper to the next label's top where the tracker knows the
  // grid; empty when nothing is owed. Feeding these bytes to Take brings
  // the tracker back between commands.
  virtual std::string Completion() const = 0;
  // What to send when it is not known how much of what it was sent the
  // printer took (a connection it reset inside a label): what finishes any
  // command that can be open at all, whatever the printer took of it, then
  // the paper to the next label's top from what was sent, as far as the
  // tracker followed it. Completion unless the language says more.
  virtual std::string UnsureCompletion() const { return Completion(); }
  // The printer took the command that prints the label but for the last
  // byte of its line end: it may have printed the label already, and the
  // completion makes it print for certain.
  virtual bool PrintCommandTaken() const { return false; }
  // Where the printer stands now, to go back to (the start of a label whose
  // bytes a capture file took back).
  virtual std::unique_ptr<CommandTracker> Copy() const = 0;
};

}  // namespace sw
