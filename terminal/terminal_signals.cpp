#include "terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace sw {
namespace {

volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t stop_count = 0;

constexpr std::size_t kEscapesCapacity = 256;
constexpr std::size_t kAlternateStackSize = 64 * 1024;

// What the crash handler needs to give the terminal back. Signal handlers
// can reach nothing else, so this record is process-wide: CrashRestore
// fills it before it installs the handlers and clears `armed` before it
// takes them out; only the handler reads it in between.
struct CrashRecord {
  volatile std::sig_atomic_t armed = 0;
  int fd = -1;
  termios modes{};
  char escapes[kEscapesCapacity] = {};
  std::size_t escapes_length = 0;
  struct sigaction previous[std::size(kCrashSignals)] = {};
};
CrashRecord crash_record;

void OnStopSignal(int signal_number) {
  stop_signal = signal_number;
  stop_count = stop_count + 1;
}

void OnCrashSignal(int signal_number, siginfo_t* info, void*) {
  if (crash_record.armed) {
    crash_record.armed = 0;
    const ssize_t written = write(crash_record.fd, crash_record.escapes, crash_record.escapes_length);
    (void)written;
    tcsetattr(crash_record.fd, TCSANOW, &crash_record.modes);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal_number) sigaction(signal_number, &crash_record.previous[i], nullptr);
  }
  // A fault happens again on return and then meets the earlier handler; a
  // signal that was sent (kill, abort) has to be sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

}  // namespace

StopSignals::StopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &action, &previous_[i]);
  }
  installed_ = true;
}

void StopSignals::Restore() {
  if (!installed_) return;
  installed_ = false;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &previous_[i], nullptr);
  }
}

int StopSignals::Pending() { return stop_signal; }

int StopSignals::Count() { return stop_count; }

void StopSignals::EndBy(int signal_number) {
  signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

CrashRestore::CrashRestore(int fd, const termios& modes, std::string_view escapes) {
  crash_record.fd = fd;
  crash_record.modes = modes;
  crash_record.escapes_length = std::min(escapes.size(), kEscapesCapacity);
  std::memcpy(crash_record.escapes, escapes.data(), crash_record.escapes_length);

  // Keep an alternate stack that is already there (a sanitizer's).
  if (sigaltstack(nullptr, &previous_stack_) == 0 && (previous_stack_.ss_flags & SS_DISABLE) != 0) {
    alternate_stack_ = std::make_unique<char[]>(kAlternateStackSize);
    stack_t stack = {};
    stack.ss_sp = alternate_stack_.get();
    stack.ss_size = kAlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) alternate_stack_.reset();
  }

  struct sigaction action = {};
  action.sa_sigaction = OnCrashSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &action, &crash_record.previous[i]);
  }
  crash_record.armed = 1;
  armed_ = true;
}

void CrashRestore::Disarm() {
  if (!armed_) return;
  armed_ = false;
  crash_record.armed = 0;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &crash_record.previous[i], nullptr);
  }
  if (alternate_stack_) {
    sigaltstack(&previous_stack_, nullptr);
    alternate_stack_.reset();
  }
}

}  // namespace sw
