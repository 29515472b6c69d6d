/*
 * Turns the printer channel's callbacks into screen output and reads the user's Esc as the answer
 * to a waiting printer. While writing, a refusal draws the notice and each accepted byte erases
 * it; during a readiness check a CheckingLine and the pop-up take over. The flag
 * in_readiness_check_ separates the two phases and decides whether a typed Esc counts.
 */
#include "ui/off_line_notice.h"

#include <string>

#include "terminal/pc_colours.h"
#include "ui/reason_line.h"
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

void OffLineNotice::BeforeSending() { screen_.console.FollowTerminalIfDue(); }

void OffLineNotice::AfterWrite() { screen_.console.HonourStopRequest(); }

void OffLineNotice::PrinterWaits() {
  screen_.console.FollowTerminal();
  if (checking_) checking_->StillWaiting();
}

void OffLineNotice::PrinterRefused(std::string_view reason, bool first) {
  Console& console = screen_.console;
  if (first) {
    // Only the first refusal takes this count; taking it again on a repeat would hide an Esc typed
    // since.
    typed_before_ = console.QueueTypedKeys();
    given_up_ = false;
    in_readiness_check_ = false;
  }
  if (!reason.empty()) {
    WriteCentredBar(console, kReasonRow, ReasonLine(reason), pc::Attr(pc::kLightRed, pc::kBlack), kScreenColumns);
    reason_shown_ = true;
  }
  console.MoveCursor(kNoticeColumn, kNoticeRow);
  console.SetForeground(pc::kLightRed + pc::kBlink);
  ShowCursor(console, false);
  console.WriteText("\x07PRINTER OFF LINE! ");
  console.Refresh();
}

void OffLineNotice::PrinterTook() {
  Console& console = screen_.console;
  if (reason_shown_) {
    WriteCentredBar(console, kReasonRow, {}, pc::Attr(pc::kLightGrey, pc::kBlack), kScreenColumns);
    reason_shown_ = false;
  }
  console.MoveCursor(kNoticeColumn, kNoticeRow);
  console.WriteText(kNoticeBlank);
  console.SetForeground(pc::kWhite);
}

// Waits in whole steps, so 120 ms becomes three steps or 150 ms, and ends early with true once the
// user gives up.
bool OffLineNotice::WaitBeforeRetry(int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += kWatchStepMs) {
    screen_.console.Pause(kWatchStepMs);
    if (GivenUp()) return true;
  }
  return false;
}

bool OffLineNotice::GivenUp() {
  if (in_readiness_check_) return false;
  // The answer is kept, so later calls stay true until the next first refusal clears it.
  if (!given_up_) given_up_ = screen_.console.TakeTypedEscape(typed_before_);
  return given_up_;
}

void OffLineNotice::CheckingPrinter() {
  in_readiness_check_ = true;
  screen_.console.SetBackground(pc::kBlack);
  screen_.EntryStatus = 1;
  // Replacing the old line first puts its row back, then starts the half second anew for this
  // round.
  checking_.emplace(screen_);
}

ReadinessAnswer OffLineNotice::PrinterNotReady(std::string_view reason, bool) {
  // Must go before the pop-up opens, so that the saved screen holds the original row 24 and not
  // the checking text.
  checking_.reset();
  if (!AskAboutOffLinePrinter(screen_, reason)) return ReadinessAnswer::kAskAgain;
  in_readiness_check_ = false;
  return ReadinessAnswer::kGiveUp;
}

void OffLineNotice::PrinterReady() {
  checking_.reset();
  in_readiness_check_ = false;
}

}  // namespace sw
