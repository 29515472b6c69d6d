#include "label/printer_channel.h"

#include <algorithm>

#include "label/printer_commands.h"
#include "terminal/pc_keys.h"
#include "ui/popup.h"
#include "ui/screen_primitives.h"

namespace sw {
namespace {

// While the printer refuses, the channel asks it again about once a second.
constexpr int kRetryWaitMs = 1000;
// A readiness check that takes longer than this says it is checking.
constexpr std::int64_t kCheckingNoticeMs = 500;
constexpr int kStatusRow = 24;  // 1-based

bool Refused(std::uint8_t status) { return (status & kStatusFaultMask) != 0; }

// A text centred in a bar on row 24, in the status bar's colours, at least
// as wide as the status bar.
void ShowOnStatusRow(const Screen& screen, std::string_view text) {
  constexpr std::size_t kStatusBarWidth = 56;
  WriteCentredBar(screen.console, kStatusRow, text, screen.ColourDisplay ? 0x4F : 0x70, kStatusBarWidth);
}

}  // namespace

// "CHECKING THE PRINTER ..." on row 24 once a readiness check has waited
// half a second for the port; the row comes back as it was afterwards.
class PrinterChannel::CheckingLine {
 public:
  explicit CheckingLine(Screen& screen) : screen_(screen), since_ms_(screen.console.NowMs()) {}
  CheckingLine(const CheckingLine&) = delete;
  CheckingLine& operator=(const CheckingLine&) = delete;
  ~CheckingLine() {
    if (!shown_) return;
    std::copy(saved_.begin(), saved_.end(), screen_.console.Cells() + 2 * kScreenColumns * (kStatusRow - 1));
    screen_.console.Touch();
  }

  void StillWaiting() {
    Console& console = screen_.console;
    if (shown_ || console.NowMs() - since_ms_ < kCheckingNoticeMs) return;
    const std::uint8_t* row = console.Screen().cells.data() + 2 * kScreenColumns * (kStatusRow - 1);
    std::copy(row, row + saved_.size(), saved_.begin());
    ShowOnStatusRow(screen_, "CHECKING THE PRINTER ...");
    console.Refresh();
    shown_ = true;
  }

 private:
  Screen& screen_;
  std::int64_t since_ms_;
  bool shown_ = false;
  std::array<std::uint8_t, 2 * kScreenColumns> saved_{};
};

PrinterChannel::PrinterChannel(PrinterPort& port, PrinterWatch& watch) : port_(port), watch_(watch) {
  port_.SetWatch([this] { return PortMayWait(); });
}

bool PrinterChannel::PortMayWait() {
  watch_.PrinterWaits();
  if (checking_ != nullptr) checking_->StillWaiting();
  // Once the printer has refused, every wait gives way to the user's Esc.
  return !(refusing_ && watch_.GivenUp());
}

void PrinterChannel::Flush() {
  watch_.BeforeSending();
  for (std::size_t i = 0; i < fill_; ++i) SendByte(buffer_[i]);
  fill_ = 0;
}

void PrinterChannel::Append(std::uint8_t byte) {
  buffer_[fill_++] = byte;
  if (fill_ == kChannelBufferSize) Flush();
}

void PrinterChannel::EndWrite() {
  Flush();
  watch_.AfterWrite();
}

void PrinterChannel::Write(std::string_view bytes) {
  for (const char c : bytes) Append(static_cast<std::uint8_t>(c));
  EndWrite();
}

void PrinterChannel::WriteLine(std::string_view bytes) {
  for (const char c : bytes) Append(static_cast<std::uint8_t>(c));
  for (const char c : kLineEnd) Append(static_cast<std::uint8_t>(c));
  EndWrite();
}

template <class Attempt>
PrinterChannel::Outcome PrinterChannel::Persist(Attempt attempt) {
  std::uint8_t status = attempt();
  if (!Refused(status)) return Outcome::kAtOnce;
  while (Refused(status)) {
    // A job the printer's side has ended cannot be asked back.
    if (port_.PortJobLost()) return GiveUp();
    const bool first = !refusing_;
    refusing_ = true;
    // An Esc that cut the last attempt short counts at once.
    if (!first && watch_.GivenUp()) return GiveUp();
    watch_.PrinterRefused(port_.PortReason(), first);
    if (watch_.WaitBeforeRetry(kRetryWaitMs)) return GiveUp();
    status = attempt();
  }
  refusing_ = false;
  return Outcome::kAfterRefusals;
}

PrinterChannel::Outcome PrinterChannel::GiveUp() {
  refusing_ = false;
  aborted_ = true;
  give_up_reason_ = port_.PortReason();
  // What the printer still expects of the command it was left inside.
  owed_ = command_state_.Completion();
  return Outcome::kGivenUp;
}

void PrinterChannel::SendByte(std::uint8_t byte) {
  // After the user gave the printer up, nothing more is offered to it until a
  // readiness check finds it ready again.
  if (aborted_) return;
  // A refused byte is offered again until the printer takes it, so a label
  // never comes out with bytes missing.
  if (Persist([&] { return port_.PortPrintByte(byte); }) == Outcome::kGivenUp) return;
  command_state_.Take(byte);
  watch_.PrinterTook();
}

void PrinterChannel::FinishLabel() {
  if (aborted_) return;
  // The notice goes once the printer has taken everything after all.
  if (Persist([&] { return port_.PortDrain(); }) == Outcome::kAfterRefusals) watch_.PrinterTook();
}

void PrinterChannel::FinishJob() {
  FinishLabel();
  // A printer that keeps a list of jobs closes the job: asked as a drain is.
  if (!aborted_ && Persist([&] { return port_.PortEndJob(); }) == Outcome::kAfterRefusals) watch_.PrinterTook();
  ClosePort();
}

void PrinterChannel::ClosePort() {
  port_.PortClose();
  if (std::string summary = port_.PortJobSummary(); !summary.empty()) job_summary_ = std::move(summary);
}

std::string PrinterChannel::TakeJobSummary() {
  std::string summary = std::move(job_summary_);
  job_summary_.clear();
  return summary;
}

bool PrinterChannel::QueryStatus(Screen* screen) {
  if (screen == nullptr) return !IsReadyStatus(port_.PortStatus());
  CheckingLine checking(*screen);
  checking_ = &checking;
  const bool not_ready = !IsReadyStatus(port_.PortStatus());
  checking_ = nullptr;
  return not_ready;
}

bool PrinterChannel::WaitUntilReady() {
  aborted_ = false;
  const Outcome outcome = Persist([&] { return QueryStatus(nullptr) ? kStatusTimeOut : kStatusTaken; });
  if (outcome == Outcome::kAfterRefusals) watch_.PrinterTook();
  return outcome != Outcome::kGivenUp;
}

void PrinterChannel::CheckPrinterReady(Screen& screen) {
  Console& console = screen.console;
  aborted_ = false;
  for (;;) {
    console.SetBackground(0);
    screen.EntryStatus = 1;
    if (!QueryStatus(&screen)) break;
    Beep(console);
    OpenPopup(screen, {.X1 = 20,
                       .Y1 = 12,
                       .X2 = 67,
                       .Y2 = 16,
                       .Foreground = 15,
                       .Background = 4,
                       .FrameStyle = 2,
                       .Title = " ERROR - PRINTER OFF LINE  "});
    SetCursorShape(console, HiddenCursor);
    console.WriteText("\r\n");
    console.WriteText("  PRESS SPACE BAR TO CONTINUE OR ESC TO EXIT");
    // Why, under the box; closing it puts the row back.
    const std::string reason = port_.PortReason();
    if (!reason.empty()) ShowOnStatusRow(screen, reason);
    const int key = console.ReadKeyCode();
    ClosePopup(screen);
    SetCursorShape(console, NormalCursor);
    if (key == kKeyEsc) {
      screen.EntryStatus = EntryCancelled;
      aborted_ = true;
      give_up_reason_ = reason;
      console.SetBackground(0);
      ClosePort();
      return;
    }
  }
  // A printer given up in the middle of a command gets the rest of it first.
  if (!owed_.empty()) {
    const std::string owed = std::move(owed_);
    owed_.clear();
    Write(owed);
  }
}

}  // namespace sw
