#pragma once
// What the readiness check shows on the screen: "CHECKING THE PRINTER ..."
// on row 24 while the printer is slow to answer, and the off-line pop-up
// that holds a job until the printer is ready (Space) or given up (Esc).

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/screen.h"

namespace sw {

// "CHECKING THE PRINTER ..." on row 24 once a readiness check has waited
// half a second for the port; the row comes back as it was when the line
// goes.
class CheckingLine {
 public:
  // The check begins now.
  explicit CheckingLine(Screen& screen);
  CheckingLine(const CheckingLine&) = delete;
  CheckingLine& operator=(const CheckingLine&) = delete;
  ~CheckingLine();

  // The check still waits for the port.
  void StillWaiting();

 private:
  Screen& screen_;
  std::int64_t since_ms_;
  bool shown_ = false;
  std::array<std::uint8_t, 2 * kScreenColumns> saved_{};
};

// The beep and the pop-up " ERROR - PRINTER OFF LINE  " with the reason
// under it on row 24; waits for one key code and closes it again. True for
// Esc (EntryStatus is then EntryCancelled), false for any other code.
bool AskAboutOffLinePrinter(Screen& screen, std::string_view reason);

}  // namespace sw
