#pragma once
// What the printer channel needs of whoever runs it: somewhere to show that
// the printer refuses what it is given or is not ready, and a say in when to
// give it up. The full-screen program shows the blinking off-line notice
// and the off-line pop-up and listens for Esc; a command run writes to
// standard error and gives up after --wait or at a stop signal; a program
// without a user at all gives up by its own rules. Every call comes from
// the thread that uses the channel, and none takes a screen: a watch brings
// its own.

#include <string_view>

namespace sw {

// What a watch answers when a readiness check finds the printer not ready.
enum class ReadinessAnswer { kAskAgain, kGiveUp };

class PrinterWatch {
 public:
  virtual ~PrinterWatch() = default;

  // --- While the channel writes ---

  // The channel is about to hand what it holds to the printer.
  virtual void BeforeSending() = 0;
  // A whole write operation has gone to the printer.
  virtual void AfterWrite() = 0;
  // A port call is waiting for the printer (called again about every 50 ms
  // while it does), whether the channel writes, drains or checks readiness:
  // whatever the user should see meanwhile is brought up to date.
  virtual void PrinterWaits() = 0;
  // The printer refused a byte (or did not take all it was given in time);
  // `reason` says why when the port can tell. Called at every attempt that
  // fails; `first` for the first since the printer last took something.
  virtual void PrinterRefused(std::string_view reason, bool first) = 0;
  // The printer took bytes: called after every port call that took some
  // (a byte, or a run of them).
  virtual void PrinterTook() = 0;
  // Waits about `milliseconds` before the channel asks the printer again;
  // true when the printer is to be given up meanwhile.
  virtual bool WaitBeforeRetry(int milliseconds) = 0;
  // Without waiting: true when the printer is to be given up now. Asked
  // while a port call waits for a printer that refused a byte or was found
  // not ready; after a refusal, once true, true until the next first
  // refusal. A watch whose user answers at PrinterNotReady may keep it
  // false during a readiness check.
  virtual bool GivenUp() = 0;

  // --- The readiness check every job runs before it prints ---

  // A round of the check begins: the printer is asked whether it is ready.
  virtual void CheckingPrinter() = 0;
  // The printer answered that it is not ready, for `reason` (empty when the
  // port cannot tell); `first` for the first round of this check. Returns
  // once the printer is to be asked again, or given up: a watch with a user
  // at a screen waits for the user's answer; one without waits about a
  // second between rounds and gives up by its own rules.
  virtual ReadinessAnswer PrinterNotReady(std::string_view reason, bool first) = 0;
  // The check found the printer ready.
  virtual void PrinterReady() = 0;
};

}  // namespace sw
