#pragma once
// The printer channel's watch on the screen: the blinking "PRINTER OFF
// LINE!" notice on row 20 while the printer refuses, with the reason on row
// 22, cleared by every byte it takes; Esc typed while the notice shows
// gives the printer up.

#include <cstddef>
#include <string_view>

#include "label/printer_watch.h"
#include "ui/screen.h"

namespace sw {

class OffLineNotice : public PrinterWatch {
 public:
  explicit OffLineNotice(Screen& screen) : screen_(screen) {}

  // Brings the display up to date when a frame is due, so that a long
  // stream of bytes never holds the screen back for long.
  void BeforeSending() override;
  // A signal that asks the program to end takes effect between whole writes.
  void AfterWrite() override;
  // A printer that holds a write up never holds the screen back: it is
  // brought up to date whatever the frame pacing.
  void PrinterWaits() override;
  // The bell and the notice at column 35 of row 20, light red and blinking,
  // and the reason centred on row 22.
  void PrinterRefused(std::string_view reason, bool first) override;
  // 26 spaces over the notice in TextAttr, then white: after every byte
  // taken, whether a notice was showing or not. A reason shown goes too.
  void PrinterTook() override;
  bool WaitBeforeRetry(int milliseconds) override;
  bool GivenUp() override;

 private:
  Screen& screen_;
  bool reason_shown_ = false;
  bool given_up_ = false;
  // Keys typed before the printer first refused keep their meaning for the
  // job (an Esc among them is its STOP NOW); only an Esc typed after them
  // gives the printer up.
  std::size_t typed_before_ = 0;
};

}  // namespace sw
