#pragma once
// Signals while the program holds the terminal, or runs a command.
//
// Stop signals (SIGTERM, SIGHUP, SIGQUIT, SIGINT) only note which one came,
// and how many have come; the terminal backend notices at its next wait,
// gives the terminal back and ends the process by the signal's own default
// action (a command run notices between labels). Their handlers do not
// restart interrupted calls, so a blocking wait returns early to notice.
//
// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) cannot wait: their
// handler writes escapes prepared in advance and puts the saved terminal
// modes back (both async-signal-safe), then hands the signal on to whatever
// handled it before (a sanitizer's report) or to its default action.

#include <termios.h>

#include <csignal>
#include <memory>
#include <string_view>

namespace sw {

inline constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

class StopSignals {
 public:
  // Installs the handlers and keeps the actions they replace.
  StopSignals();
  ~StopSignals() { Restore(); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Puts the earlier actions back; idempotent.
  void Restore();

  // The last stop signal that arrived, or 0.
  static int Pending();
  // How many stop signals have arrived.
  static int Count();
  // Ends the process as the signal's default action does (exit status 128 +
  // the signal if that action lets it live on).
  [[noreturn]] static void EndBy(int signal_number);

 private:
  struct sigaction previous_[std::size(kStopSignals)] = {};
  bool installed_ = false;
};

// While one of these lives, a crash gives the terminal on `fd` back first.
// One at a time per process.
class CrashRestore {
 public:
  CrashRestore(int fd, const termios& modes, std::string_view escapes);
  ~CrashRestore() { Disarm(); }
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;

  // Takes the handlers out again; idempotent.
  void Disarm();

 private:
  std::unique_ptr<char[]> alternate_stack_;  // so a stack overflow is caught too
  stack_t previous_stack_{};
  bool armed_ = false;
};

}  // namespace sw
