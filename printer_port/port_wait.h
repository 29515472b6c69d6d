#pragma once
// One wait of a printer port call: it ends at the port's time-out, runs in
// slices of at most 50 ms, and asks the port's watch between two slices, so
// that a user can end any wait for the printer at once.

#include <chrono>

#include "printer_port/printer_port.h"

namespace sw {

inline constexpr std::chrono::milliseconds kWaitSlice{50};

class PortWait {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts now and ends `time_out` later, or earlier when `watch` (which may
  // be empty, and outlives the wait) answers false. A wait is made for
  // every byte a port prints, so the watch is not copied.
  PortWait(std::chrono::milliseconds time_out, const PortWatch& watch);

  // Waits until `fd` has one of `events` (poll(2) events). Returns the events
  // that came, POLLERR/POLLHUP among them; 0 when the wait is over first.
  short ForEvents(int fd, short events);
  // Sleeps `pause` (at most one slice is slept at a time). False when the
  // wait is over, at once or after the pause.
  bool Pause(Clock::duration pause);
  // A pause before looking again at what the kernel does not announce (a
  // queue that empties): 20 µs at first (a reader that keeps up has read a
  // label by then), twice as long each time, at most one
  // slice. False when the wait is over.
  bool LookAgain();
  // Between two slices: false when the time is up or the watch ended the
  // wait; otherwise true, and the next slice may begin.
  bool GoOn();
  // What the next slice may last: at most 50 ms, never past the end.
  std::chrono::milliseconds Slice() const;
  // True when the watch, not the time-out, ended the wait.
  bool Stopped() const { return stopped_; }

 private:
  Clock::time_point end_;
  const PortWatch& watch_;
  Clock::duration look_again_ = std::chrono::microseconds(20);
  bool stopped_ = false;
};

}  // namespace sw
