#pragma once
// What the printer channel needs of whoever runs it: somewhere to show that
// the printer refuses what it is given, and a say in when to give it up. On
// the screen that is the blinking off-line notice and the Esc key.

#include <string_view>

namespace sw {

class PrinterWatch {
 public:
  virtual ~PrinterWatch() = default;

  // The channel is about to hand what it holds to the printer.
  virtual void BeforeSending() = 0;
  // A whole write operation has gone to the printer.
  virtual void AfterWrite() = 0;
  // A port call is waiting for the printer (called again about every 50 ms
  // while it does): whatever the user should see meanwhile is brought up
  // to date.
  virtual void PrinterWaits() = 0;
  // The printer refused a byte (or did not take all it was given in time);
  // `reason` says why when the port can tell. Called at every attempt that
  // fails; `first` for the first since the printer last took something.
  virtual void PrinterRefused(std::string_view reason, bool first) = 0;
  // The printer took bytes: called after every port call that took some
  // (a byte, or a run of them).
  virtual void PrinterTook() = 0;
  // Waits about `milliseconds` before the channel asks the printer again;
  // true when the user gave the printer up meanwhile.
  virtual bool WaitBeforeRetry(int milliseconds) = 0;
  // Without waiting: true when the user has given the printer up since it
  // first refused; once true, true until the next first refusal. Asked
  // while a port call waits for a printer that refused.
  virtual bool GivenUp() = 0;
};

}  // namespace sw
