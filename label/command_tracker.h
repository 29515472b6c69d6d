#pragma once
// Where the printer stands in the command stream it has been given, as its
// language reads it: between commands, or inside one. The channel feeds it
// every byte the printer took; when the user gives the printer up inside a
// label, it says what to send so that the cut command ends harmlessly and
// the next job starts on a printer in a known state. Each printer language
// has its own (label/*_tracker.h); the channel knows only this.

#include <cstdint>
#include <memory>
#include <string>

namespace sw {

class CommandTracker {
 public:
  virtual ~CommandTracker() = default;

  // Where the printer stands now, to come back to.
  virtual std::unique_ptr<CommandTracker> Copy() const = 0;
  // True when `other` follows the same language on the same stock, so
  // that this one, with where the printer stands, can go on in its place.
  virtual bool SameAs(const CommandTracker& other) const = 0;
  // Follows one byte the printer took.
  virtual void Take(std::uint8_t byte) = 0;
  // What finishes the command the printer was left inside (and, where the
  // language moves the paper itself, brings it to the next label's top);
  // empty when nothing is owed. Feeding these bytes to Take leaves nothing
  // owed.
  virtual std::string Completion() const = 0;
};

}  // namespace sw
