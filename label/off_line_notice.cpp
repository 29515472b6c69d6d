/*
 * Puts the printer channel's refusals on the screen and turns an Esc into a give-up. The first
 * refusal of a run notes the keys already waiting, and later waits and checks test for Esc against
 * that count until a new run resets it.
 */
#include "label/off_line_notice.h"

#include <string>

#include "ui/screen_primitives.h"

namespace sw {
namespace {

constexpr int kNoticeColumn = 35;
constexpr int kNoticeRow = 20;
constexpr int kReasonRow = 22;
// What erases the notice: written after every accepted byte.
constexpr std::string_view kNoticeBlank = "                          ";
static_assert(kNoticeBlank.size() == 26);
// How often the keyboard is looked at while the channel waits.
constexpr int kWatchStepMs = 50;

}  // namespace

void OffLineNotice::BeforeSending() { screen_.console.RefreshIfDue(); }

void OffLineNotice::AfterWrite() { screen_.console.HonourStopRequest(); }

void OffLineNotice::PrinterWaits() { screen_.console.Refresh(); }

void OffLineNotice::PrinterRefused(std::string_view reason, bool first) {
  Console& console = screen_.console;
  if (first) {
    // Counted on the first refusal only; recounting on a retry would class an Esc typed during the
    // notice as an earlier key.
    typed_before_ = console.QueueTypedKeys();
    given_up_ = false;
  }
  if (!reason.empty()) {
    // Centred on the whole row, in light red on black.
    WriteCentredBar(console, kReasonRow, reason, 0x0C, kScreenColumns);
    reason_shown_ = true;
  }
  console.MoveCursor(kNoticeColumn, kNoticeRow);
  // 140 is 128 + 12: the blink bit plus light red.
  console.SetForeground(140);
  ShowCursor(console, false);
  console.WriteText("\x07PRINTER OFF LINE! ");
  console.Refresh();
}

void OffLineNotice::PrinterTook() {
  Console& console = screen_.console;
  if (reason_shown_) {
    WriteCentredBar(console, kReasonRow, {}, 0x07, kScreenColumns);
    reason_shown_ = false;
  }
  console.MoveCursor(kNoticeColumn, kNoticeRow);
  console.WriteText(kNoticeBlank);
  console.SetForeground(15);
}

bool OffLineNotice::WaitBeforeRetry(int milliseconds) {
  // Short steps let Esc end the wait early; 1000 ms makes up to 20 checks.
  for (int waited = 0; waited < milliseconds; waited += kWatchStepMs) {
    screen_.console.Pause(kWatchStepMs);
    if (GivenUp()) return true;
  }
  return false;
}

bool OffLineNotice::GivenUp() {
  // Once true, the answer holds without asking the console again.
  if (!given_up_) given_up_ = screen_.console.TakeTypedEscape(typed_before_);
  return given_up_;
}

}  // namespace sw
