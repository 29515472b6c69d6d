#include "label/dot_matrix_tracker.h"

#include <algorithm>

#include "label/printer_commands.h"

namespace sw {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
// The longest feed one ESC "J" n gives.
constexpr std::int64_t kLongestFeed = 255;

// The number of parameter bytes each command with parameters has: ESC "3" n,
// ESC "J" n and ESC "U" n take one, ESC "L" nL nH and ESC "$" nL nH two, ESC "*" m nL
// nH three. Every other command the program sends (ESC "2", ESC "G", ESC "H") has none.
std::size_t ParameterCount(char command) {
  switch (command) {
    case '3':
    case 'J':
    case 'U': return 1;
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

void DotMatrixTracker::Take(std::uint8_t byte) {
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
      if (command_ == kDoubleStrikeOn[1]) double_strike_ = true;
      if (command_ == kDoubleStrikeOff[1]) double_strike_ = false;
      state_ = want_ > 0 ? State::kParameters : State::kText;
      return;
    case State::kParameters:
      parameters_[have_++] = byte;
      if (have_ < want_) return;
      if (command_ == '3') spacing_units_ = parameters_[0];
      if (command_ == 'J') fed_units_ += parameters_[0];
      if (command_ == 'U') one_way_ = (parameters_[0] & 1) != 0;
      // The head has left the margin.
      if (command_ == '$') line_open_ = true;
      owed_ = GraphicsBytes(command_, parameters_);
      if (owed_ > 0) longest_command_ = std::max(longest_command_, want_ + owed_);
      state_ = owed_ > 0 ? State::kGraphics : State::kText;
      return;
    case State::kGraphics:
      line_open_ = true;
      if (--owed_ == 0) state_ = State::kText;
      return;
  }
}

std::int64_t DotMatrixTracker::Fed() const {
  return fed_units_ + (fed_sixths_ * grid_.units_per_inch + 3) / 6;
}

void DotMatrixTracker::Send(std::string& bytes, std::string_view more) {
  bytes += more;
  for (const char c : more) Take(static_cast<std::uint8_t>(c));
}

void DotMatrixTracker::FeedToNextTop(std::string& bytes) {
  const std::int64_t at = Fed();
  for (std::int64_t feed = grid_.NextTop(at) - at; feed > 0;) {
    const std::int64_t step = std::min(feed, kLongestFeed);
    const char command[] = {kFeed[0], kFeed[1], static_cast<char>(step)};
    Send(bytes, std::string_view(command, sizeof command));
    feed -= step;
  }
}

std::string DotMatrixTracker::Completion() const {
  DotMatrixTracker printer = *this;
  std::string bytes;
  const auto send = [&](std::string_view more) { printer.Send(bytes, more); };
  // A lone ESC becomes ESC "2", line spacing 1/6 inch: harmless, and every
  // job sets its own spacing first.
  if (printer.state_ == State::kEscape) send(kSpacingOneSixth.substr(1));
  // Missing parameters as 0 (no feed, no spacing, no columns), then every
  // graphics byte still owed as a blank column.
  while (printer.InCommand()) send(std::string_view("\0", 1));
  const bool finished_command = !bytes.empty();
  // A darker label cut short leaves the printer printing one way and in
  // double-strike; the next job may be a normal one, which sets neither.
  if (printer.double_strike_) send(kDoubleStrikeOff);
  if (printer.one_way_) send(kUnidirectionalOff);
  if (!grid_.Known()) {
    if (finished_command) bytes += kLineEnd;
    return bytes;
  }
  // What the line holds is printed, and the carriage returns.
  if (printer.line_open_) send(kLineEnd);
  printer.FeedToNextTop(bytes);
  return bytes;
}

std::string DotMatrixTracker::UnsureCompletion() const {
  DotMatrixTracker printer = *this;
  std::string bytes;
  const auto send = [&](std::string_view more) { printer.Send(bytes, more); };
  // What the tracker knows is open is finished as Completion finishes it;
  // what the printer may still be inside beyond that, the zeros finish.
  while (printer.InCommand()) send(std::string_view("\0", 1));
  bytes += std::string(longest_command_, '\0');
  bytes += '\r';
  printer.line_open_ = false;
  if (!grid_.Known()) return bytes;
  printer.FeedToNextTop(bytes);
  return bytes;
}

}  // namespace sw
