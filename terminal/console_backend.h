#pragma once
// The one piece of the console that differs between a real terminal and a
// test: where keys come from, where the screen goes, and what sound and time
// are. The console model (console.h) does everything else.

#include <cstdint>

#include "terminal/pc_keys.h"
#include "terminal/screen_model.h"

namespace sw {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Blocks until a key arrives and returns it (see kExtendedKey).
  virtual int ReadKey() = 0;
  // True when ReadKey would return at once.
  virtual bool KeyWaiting() = 0;
  // Brings the display up to date with the screen.
  virtual void Show(const ScreenModel& screen) = 0;
  // Takes what the terminal has sent so far, without waiting and without
  // ending the program: keys wait for ReadKey, a change of the window's
  // size is shown at once (the screen, or the size notice).
  virtual void TakeInput() {}
  // Character 7 written to the console.
  virtual void Bell() = 0;
  // Speaker on at the given frequency, and off again.
  virtual void StartTone(int hertz) = 0;
  virtual void StopTone() = 0;
  // Waits the given number of milliseconds.
  virtual void Pause(int milliseconds) = 0;
  // Milliseconds on a clock that only moves forward.
  virtual std::int64_t NowMs() = 0;
  // False on a display without colours: the console then runs in mode 7.
  virtual bool HasColours() const = 0;
  // If a signal has asked the program to end, gives the terminal back and
  // ends the process; otherwise returns. Called wherever the program waits
  // and after every printer write operation.
  virtual void HonourStopRequest() {}
  // If the user has asked to leave at a moment when the screen could not be
  // shown (Ctrl-C at a terminal's size notice), gives the display back and
  // ends the program with status 0, as choice 4 ends it; otherwise returns.
  // Honoured only where the program reads or polls the keyboard (a job
  // polls once per label, between labels), never in a pause or inside a
  // printer write, so a label being printed is always finished.
  virtual void HonourLeaveRequest() {}
};

}  // namespace sw
