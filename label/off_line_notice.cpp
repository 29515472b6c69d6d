#include "label/off_line_notice.h"

#include "ui/screen_primitives.h"

namespace sw {
namespace {

constexpr int kNoticeColumn = 35;
constexpr int kNoticeRow = 20;
// What erases the notice: written after every accepted byte.
constexpr std::string_view kNoticeBlank = "                          ";
static_assert(kNoticeBlank.size() == 26);
// How often the keyboard is looked at while the channel waits.
constexpr int kWatchStepMs = 100;

}  // namespace

void OffLineNotice::BeforeSending() { screen_.console.RefreshIfDue(); }

void OffLineNotice::AfterWrite() { screen_.console.HonourStopRequest(); }

void OffLineNotice::PrinterRefused(std::string_view reason) {
  static_cast<void>(reason);
  Console& console = screen_.console;
  console.MoveCursor(kNoticeColumn, kNoticeRow);
  console.SetForeground(140);
  ShowCursor(console, false);
  console.WriteText("\x07PRINTER OFF LINE! ");
  console.Refresh();
  typed_before_ = console.QueueTypedKeys();
}

void OffLineNotice::PrinterTook() {
  Console& console = screen_.console;
  console.MoveCursor(kNoticeColumn, kNoticeRow);
  console.WriteText(kNoticeBlank);
  console.SetForeground(15);
}

bool OffLineNotice::WaitBeforeRetry(int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += kWatchStepMs) {
    screen_.console.Pause(kWatchStepMs);
    if (GivenUp()) return true;
  }
  return false;
}

bool OffLineNotice::GivenUp() { return screen_.console.TakeTypedEscape(typed_before_); }

}  // namespace sw
