#include "label/printer_command_state.h"

#include "label/printer_commands.h"

namespace sw {
namespace {

constexpr std::uint8_t kEsc = 27;

// The number of parameter bytes each command with parameters has: ESC "3" n
// and ESC "J" n take one, ESC "L" nL nH two, ESC "*" m nL nH three. Every
// other command the program sends (ESC "2") has none.
std::size_t ParameterCount(char command) {
  switch (command) {
    case '3':
    case 'J': return 1;
    case 'L': return 2;
    case '*': return 3;
    default: return 0;
  }
}

// The graphics bytes a command announces with its parameters. ESC "*" modes
// of 32 and more send three bytes a column (24-dot graphics), the others one.
std::size_t GraphicsBytes(char command, const std::uint8_t* p) {
  if (command == 'L') return p[0] + 256u * p[1];
  if (command == '*') return (p[1] + 256u * p[2]) * (p[0] >= 32 ? 3u : 1u);
  return 0;
}

}  // namespace

void PrinterCommandState::Take(std::uint8_t byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEsc) state_ = State::kEscape;
      return;
    case State::kEscape:
      command_ = static_cast<char>(byte);
      have_ = 0;
      want_ = ParameterCount(command_);
      state_ = want_ > 0 ? State::kParameters : State::kText;
      return;
    case State::kParameters:
      parameters_[have_++] = byte;
      if (have_ < want_) return;
      owed_ = GraphicsBytes(command_, parameters_);
      state_ = owed_ > 0 ? State::kGraphics : State::kText;
      return;
    case State::kGraphics:
      if (--owed_ == 0) state_ = State::kText;
      return;
  }
}

std::string PrinterCommandState::Completion() const {
  PrinterCommandState printer = *this;
  std::string bytes;
  // A lone ESC becomes ESC "2", line spacing 1/6 inch: harmless, and every
  // job sets its own spacing first.
  if (printer.state_ == State::kEscape) {
    bytes += kSpacingOneSixth[1];
    printer.Take(static_cast<std::uint8_t>(kSpacingOneSixth[1]));
  }
  // Missing parameters as 0 (no feed, no spacing, no columns), then every
  // graphics byte still owed as a blank column.
  while (printer.InCommand()) {
    bytes += '\0';
    printer.Take(0);
  }
  if (!bytes.empty()) bytes += kLineEnd;
  return bytes;
}

}  // namespace sw
