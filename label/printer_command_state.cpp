#include "label/printer_command_state.h"

#include <algorithm>

#include "label/printer_commands.h"
#include "label/zpl_format.h"

namespace sw {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
// The longest feed one ESC "J" n gives.
constexpr std::int64_t kLongestFeed = 255;

// The number of parameter bytes each command with parameters has: ESC "3" n
// and ESC "J" n take one, ESC "L" nL nH and ESC "$" nL nH two, ESC "*" m nL
// nH three. Every other command the program sends (ESC "2") has none.
std::size_t ParameterCount(char command) {
  switch (command) {
    case '3':
    case 'J': return 1;
    case 'L':
    case '$': return 2;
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
  if (grid_.formats) {
    const char c = static_cast<char>(byte);
    if (c == '^' || c == '~') {
      prefix_ = c;
      named_ = 0;
      return;
    }
    if (prefix_ == 0) return;
    name_[named_++] = c;
    if (named_ < 2) return;
    const std::string_view name(name_, 2);
    if (prefix_ == '^' && name == "XA") format_open_ = true;
    if ((prefix_ == '^' && name == "XZ") || (prefix_ == '~' && name == "JX")) format_open_ = false;
    prefix_ = 0;
    named_ = 0;
    return;
  }
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        state_ = State::kEscape;
      } else if (byte == kLineFeed) {
        if (spacing_units_ == kSixthOfAnInch) {
          ++fed_sixths_;
        } else {
          fed_units_ += spacing_units_;
        }
        line_open_ = false;
      } else if (byte == kCarriageReturn) {
        line_open_ = false;
      } else {
        line_open_ = true;
      }
      return;
    case State::kEscape:
      command_ = static_cast<char>(byte);
      have_ = 0;
      want_ = ParameterCount(command_);
      if (command_ == kSpacingOneSixth[1]) spacing_units_ = kSixthOfAnInch;
      state_ = want_ > 0 ? State::kParameters : State::kText;
      return;
    case State::kParameters:
      parameters_[have_++] = byte;
      if (have_ < want_) return;
      if (command_ == '3') spacing_units_ = parameters_[0];
      if (command_ == 'J') fed_units_ += parameters_[0];
      // The head has left the margin.
      if (command_ == '$') line_open_ = true;
      owed_ = GraphicsBytes(command_, parameters_);
      state_ = owed_ > 0 ? State::kGraphics : State::kText;
      return;
    case State::kGraphics:
      line_open_ = true;
      if (--owed_ == 0) state_ = State::kText;
      return;
  }
}

void PrinterCommandState::SetLabelGrid(const LabelGrid& grid) {
  if (grid == grid_) return;
  grid_ = grid;
  grid_origin_ = grid.Known() ? Fed(grid) : 0;
}

std::int64_t PrinterCommandState::Fed(const LabelGrid& grid) const {
  return fed_units_ + (fed_sixths_ * grid.units_per_inch + 3) / 6;
}

std::string PrinterCommandState::Completion() const {
  if (grid_.formats) return FormatCompletion();
  PrinterCommandState printer = *this;
  std::string bytes;
  const auto send = [&](std::string_view more) {
    bytes += more;
    for (const char c : more) printer.Take(static_cast<std::uint8_t>(c));
  };
  // A lone ESC becomes ESC "2", line spacing 1/6 inch: harmless, and every
  // job sets its own spacing first.
  if (printer.state_ == State::kEscape) send(kSpacingOneSixth.substr(1));
  // Missing parameters as 0 (no feed, no spacing, no columns), then every
  // graphics byte still owed as a blank column.
  while (printer.InCommand()) send(std::string_view("\0", 1));
  if (!grid_.Known()) {
    if (!bytes.empty()) bytes += kLineEnd;
    return bytes;
  }
  // What the line holds is printed, and the carriage returns.
  if (printer.line_open_) send(kLineEnd);
  const std::int64_t at = printer.Fed(grid_) - grid_origin_;
  for (std::int64_t feed = grid_.NextTop(at) - at; feed > 0;) {
    const std::int64_t step = std::min(feed, kLongestFeed);
    send(kFeed);
    const char n = static_cast<char>(step);
    send(std::string_view(&n, 1));
    feed -= step;
  }
  return bytes;
}

std::string PrinterCommandState::FormatCompletion() const {
  std::string bytes;
  if (prefix_ != 0 && named_ == 0) {
    // A lone prefix: ^FS ends no field and does nothing more; ~ with JX is
    // the cancel itself.
    if (prefix_ == '~') return "JX";
    bytes = "FS";
  } else if (prefix_ != 0) {
    // The first letter of a command the program sends, and the second that
    // makes it one that changes nothing the next job does not set again.
    static constexpr std::string_view kHarmless[][2] = {
        {"^X", "B"}, {"^F", "S"}, {"^A", "0"}, {"^B", "Y"}, {"^G", "B"}, {"^L", "H"},
        {"^P", "W"}, {"^M", "N"}, {"~S", "D"}, {"~J", "X"}, {"~H", "S"},
    };
    const std::string begun{prefix_, name_[0]};
    bytes = "S";
    for (const auto& entry : kHarmless) {
      if (entry[0] == begun) bytes = std::string(entry[1]);
    }
    if (begun == "~J") return bytes;
  } else if (!format_open_) {
    return {};
  }
  return bytes + std::string(kZplCancelPartialFormat);
}

std::unique_ptr<CommandTracker> CommandTrackerFor(const LabelSetup& setup) {
  return std::make_unique<PrinterCommandState>(LabelGridFor(setup));
}

}  // namespace sw
