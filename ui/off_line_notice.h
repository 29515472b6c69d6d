#pragma once
// The printer channel's watch on the screen. While the channel writes: the
// blinking "PRINTER OFF LINE!" notice on row 20 while the printer refuses,
// with the reason on row 22, cleared by every byte it takes; Esc typed
// while the notice shows gives the printer up. While it checks readiness:
// EntryStatus 1 at every round, "CHECKING THE PRINTER ..." when the port is
// slow to answer, and the off-line pop-up, whose Esc gives up
// (EntryStatus EntryCancelled). A resized window is followed while the
// printer holds the program up.

#include <cstddef>
#include <optional>
#include <string_view>

#include "channel/printer_watch.h"
#include "ui/readiness_check.h"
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
  // brought up to date whatever the frame pacing, and a resized window is
  // noticed at once.
  void PrinterWaits() override;
  // The bell and the notice at column 35 of row 20, light red and blinking,
  // and the reason centred on row 22.
  void PrinterRefused(std::string_view reason, bool first) override;
  // 26 spaces over the notice in TextAttr, then white: after every byte
  // taken, whether a notice was showing or not. A reason shown goes too.
  void PrinterTook() override;
  bool WaitBeforeRetry(int milliseconds) override;
  // An Esc typed since the printer first refused; during a readiness check
  // the pop-up's key decides instead, so never.
  bool GivenUp() override;

  // Background black, EntryStatus 1.
  void CheckingPrinter() override;
  // The off-line pop-up; Esc gives up.
  ReadinessAnswer PrinterNotReady(std::string_view reason, bool first) override;
  void PrinterReady() override;

 private:
  Screen& screen_;
  bool reason_shown_ = false;
  bool given_up_ = false;
  // Keys typed before the printer first refused keep their meaning for the
  // job (an Esc among them is its STOP NOW); only an Esc typed after them
  // gives the printer up.
  std::size_t typed_before_ = 0;
  // While a round of a readiness check waits for the printer's answer.
  std::optional<CheckingLine> checking_;
  bool in_readiness_check_ = false;
};

}  // namespace sw
