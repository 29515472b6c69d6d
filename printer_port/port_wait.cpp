/*
 * Bounds a wait by one deadline, fixed at construction and shared by all calls on the object.
 * ForEvents and Pause wait one slice, then ask GoOn whether another may begin. LookAgain hands
 * Pause growing delays.
 */
#include "printer_port/port_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace sw {

PortWait::PortWait(std::chrono::milliseconds time_out, const PortWatch& watch)
    : end_(Clock::now() + time_out), watch_(watch) {}

short PortWait::ForEvents(int fd, short events) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(Slice().count()));
    if (ready > 0) return entry.revents;
    if (ready < 0 && errno != EINTR) return POLLERR;
    // Nothing came in this slice (or a signal cut it short).
    if (!GoOn()) return 0;
  }
}

bool PortWait::Pause(Clock::duration pause) {
  const Clock::time_point until = Clock::now() + pause;
  for (;;) {
    const auto left = std::min<Clock::duration>(until - Clock::now(), Slice());
    if (left > Clock::duration::zero()) std::this_thread::sleep_for(left);
    if (!GoOn()) return false;
    if (Clock::now() >= until) return true;
  }
}

bool PortWait::LookAgain() {
  const Clock::duration pause = look_again_;
  // From 20 µs the pauses double up to 40.96 ms, then stay at 50 ms.
  look_again_ = std::min<Clock::duration>(2 * look_again_, kWaitSlice);
  return Pause(pause);
}

bool PortWait::GoOn() {
  if (stopped_ || Clock::now() >= end_) return false;
  if (watch_ && !watch_()) {
    // Kept for good, so a watch that has answered false is not asked again.
    stopped_ = true;
    return false;
  }
  return true;
}

std::chrono::milliseconds PortWait::Slice() const {
  // Rounded up, so 0.3 ms left gives 1 ms; a slice of 0 would make poll spin until the deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
  return std::clamp(left, std::chrono::milliseconds::zero(), kWaitSlice);
}

}  // namespace sw
