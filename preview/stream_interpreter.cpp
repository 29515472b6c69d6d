/*
 * Turns a printer's byte stream into the dots and text runs it puts on paper, by way of a state
 * machine. Feed hands each byte to the handler of the current state. Escape picks the state that
 * collects a command's operands, and the handler that takes the last operand carries the command
 * out. The handlers share one head position, x_ in the head's columns and y_ in its steps. The
 * first fault is kept in error_ and stops the reading. Finish comes last, because it moves the
 * paper out.
 */
#include "preview/stream_interpreter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sw::preview {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
// A million inches of labels is far more than any job prints; past it the
// positions would no longer fit the paper's coordinates.
constexpr int kMostInches = 1'000'000;

// The 24-pin printer's ESC "*" modes, from its command reference.
struct GraphicsMode {
  std::uint8_t m;
  int columns_per_inch;
  int dots;  // 8 or 24
};
// GraphicsHeader divides the head's columns per inch by these rates in whole numbers, so each rate
// must divide the head's figure evenly. The smallest number that all of them divide is 720.
constexpr GraphicsMode kTwentyFourPinModes[] = {
    {0, 60, 8},   {1, 120, 8},   {2, 120, 8},  {3, 240, 8},   {4, 80, 8},    {6, 90, 8},
    {32, 60, 24}, {33, 120, 24}, {38, 90, 24}, {39, 180, 24}, {40, 360, 24},
};
// ESC "L" on either head: 8-dot graphics at 120 columns per inch.
constexpr int kEscLColumnsPerInch = 120;
// ESC "$" nL nH places the head nL + 256 × nH sixtieths of an inch from
// the left margin on either head.
constexpr int kAbsolutePositionsPerInch = 60;
// 8-dot graphics fire every third step of either head's grid: 1/72 inch on
// a 9-pin printer, 1/60 inch on a 24-pin one. 24-dot graphics fire every step.
constexpr int kEightDotPitch = 3;

// Names a byte for an error message: 65 gives 0x41 ('A'), while 7 gives only 0x07, so no control
// character reaches the message.
std::string ByteName(std::uint8_t byte) {
  char name[24];
  if (byte >= 32 && byte <= 126) {
    std::snprintf(name, sizeof name, "0x%02X ('%c')", byte, byte);
  } else {
    std::snprintf(name, sizeof name, "0x%02X", byte);
  }
  return name;
}

}  // namespace

// An LF before any ESC "3" moves the paper by the head's default spacing, the same value ESC "2"
// restores.
StreamInterpreter::StreamInterpreter(PinKind pins)
    : head_(HeadFor(pins)), spacing_(HeadFor(pins).default_line_spacing) {
  paper_.pins = pins;
}

// State lives in the members, so a piece may end anywhere, even inside a command. An empty piece
// changes nothing.
bool StreamInterpreter::Feed(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && !error_) {
    // Graphics data is taken in runs and cannot be refused: each byte value is a valid pin
    // pattern, so 27 is no ESC here.
    if (state_ == State::kGraphicsData) {
      const std::size_t taken = GraphicsData(bytes.subspan(at));
      at += taken;
      offset_ += taken;
      continue;
    }
    const std::uint8_t byte = bytes[at];
    switch (state_) {
      case State::kText: Text(byte); break;
      case State::kEscape: Escape(byte); break;
      case State::kParameter: Parameter(byte); break;
      case State::kGraphicsHeader: GraphicsHeader(byte); break;
      case State::kPositionParameters: PositionParameter(byte); break;
      case State::kGraphicsData: break;
    }
    // Leaving before the counters move keeps offset_ on the refused byte, while the error holds
    // the command's start. For ESC "U" 5 at the start of a stream, offset() is 2 and the error's
    // offset is 0.
    if (error_) break;
    ++at;
    ++offset_;
  }
  return !error_;
}

// Only the plain text state is a proper end; in the others a command is still waiting for bytes.
ParseResult StreamInterpreter::Finish() && {
  if (!error_) {
    switch (state_) {
      case State::kText: break;
      case State::kEscape: Fail("ESC at the end of the stream"); break;
      case State::kParameter: Fail(CommandName() + " cut short: its parameter is missing"); break;
      case State::kPositionParameters: Fail(CommandName() + " cut short: its position is missing"); break;
      case State::kGraphicsHeader:
        // Only ESC "*" has a mode byte before its count, so only there can both be missing.
        Fail(CommandName() + " cut short: its " +
             (command_ == '*' && header_size_ == 0 ? "mode and column count are" : "column count is") +
             " missing");
        break;
      case State::kGraphicsData: {
        // ESC "*" 33 10 0 followed by 12 bytes announces 10 × 3 = 30 bytes and leaves 18 to come,
        // so the message says 12 bytes follow.
        const std::size_t announced =
            graphics_.columns * static_cast<std::size_t>(graphics_.bytes_per_column);
        const std::size_t followed = announced - data_left_;
        std::string counts = std::to_string(graphics_.columns) + " columns announced, ";
        if (graphics_.bytes_per_column == 1) {
          counts += std::to_string(followed) + " follow";
        } else {
          counts = std::to_string(graphics_.columns) + " columns (" + std::to_string(announced) +
                   " bytes) announced, " + std::to_string(followed) + " bytes follow";
        }
        Fail(CommandName() + " cut short: " + counts);
        break;
      }
    }
  }
  if (error_) {
    Paper nothing;
    nothing.pins = paper_.pins;
    return {std::move(nothing), std::move(error_)};
  }
  // The feed counts all paper moved, blank paper after the last dot included.
  paper_.feed = y_;
  return {std::move(paper_), std::nullopt};
}

void StreamInterpreter::Text(std::uint8_t byte) {
  // Set for each byte read in this state, so when a command begins it stays at the ESC until the
  // command is over, and Fail reports that place.
  command_start_ = offset_;
  if (byte >= 32 && byte <= 126) return PrintCharacter(byte);
  // Any byte that does not print ends the open run, so spaces still pending at its end are
  // dropped.
  in_text_ = false;
  switch (byte) {
    // CR moves only the head and LF only the paper; a new line at the left margin needs both.
    case kCr: x_ = 0; return;
    case kLf: return MovePaper(spacing_);
    case kEsc: state_ = State::kEscape; return;
    default:
      if (byte < 32) return Fail("control byte " + ByteName(byte) + "; only CR and LF are sent");
      return Fail("byte " + ByteName(byte) + " outside text and graphics; only 32 to 126 print");
  }
}

void StreamInterpreter::Escape(std::uint8_t command) {
  command_ = command;
  // Commands without operands end here; the others replace this state below.
  state_ = State::kText;
  switch (command) {
    case '2': spacing_ = head_.default_line_spacing; return;
    case '3':
    case 'J':
    case 'U': state_ = State::kParameter; return;
    // Double-strike on and off: the same dots, struck twice by the head.
    case 'G':
    case 'H': return;
    case 'L':
      header_size_ = 0;
      state_ = State::kGraphicsHeader;
      return;
    case '$':
      header_size_ = 0;
      state_ = State::kPositionParameters;
      return;
    case '*':
      if (head_.pins == PinKind::kTwentyFour) {
        header_size_ = 0;
        state_ = State::kGraphicsHeader;
        return;
      }
      return Fail("unknown printer command ESC " + ByteName(command) +
                  "; a 9-pin stream draws graphics with ESC \"L\" (is it a 24-pin stream?)");
    default: return Fail("unknown printer command ESC " + ByteName(command));
  }
}

// Takes the single operand of ESC "3", "J" or "U". ESC "J" feeds the paper at once and leaves the
// line spacing as it was.
void StreamInterpreter::Parameter(std::uint8_t n) {
  state_ = State::kText;
  if (command_ == 'U') {
    // One-way or two-way printing puts the dots in the same places.
    if (n > 1) Fail("ESC \"U\" with " + std::to_string(n) + "; it takes 0 (both directions) or 1 (one)");
  } else if (command_ == '3') {
    spacing_ = n;
  } else {
    MovePaper(n);
  }
}

void StreamInterpreter::PositionParameter(std::uint8_t byte) {
  header_[header_size_++] = byte;
  if (header_size_ < 2) return;
  state_ = State::kText;
  // Low byte first: 44 and 1 make 300 sixtieths, five inches from the margin.
  const int position = (header_[0] + 256 * header_[1]) * (head_.columns_per_inch / kAbsolutePositionsPerInch);
  // A position exactly on the edge is refused too, as nothing could print there.
  if (position >= PaperWidthColumns(head_)) return Fail("ESC \"$\" past the right edge of the 8-inch paper");
  in_text_ = false;
  x_ = position;
}

void StreamInterpreter::GraphicsHeader(std::uint8_t byte) {
  header_[header_size_++] = byte;
  Graphics graphics;
  if (command_ == '*') {
    // Runs from the first header byte on, so an unknown mode is refused before its column count
    // arrives.
    const GraphicsMode* mode = std::find_if(std::begin(kTwentyFourPinModes), std::end(kTwentyFourPinModes),
                                            [&](const GraphicsMode& m) { return m.m == header_[0]; });
    if (mode == std::end(kTwentyFourPinModes)) {
      return Fail("ESC \"*\" with mode " + std::to_string(header_[0]) +
                  ", not one of the 24-pin graphics modes 0 to 4, 6, 32, 33 and 38 to 40");
    }
    if (header_size_ < 3) return;
    graphics.bytes_per_column = mode->dots / 8;
    graphics.column_width = head_.columns_per_inch / mode->columns_per_inch;
    graphics.dot_pitch = mode->dots == 8 ? kEightDotPitch : 1;
    graphics.columns = header_[1] + 256u * header_[2];
  } else {
    if (header_size_ < 2) return;
    graphics.column_width = head_.columns_per_inch / kEscLColumnsPerInch;
    graphics.dot_pitch = kEightDotPitch;
    graphics.columns = header_[0] + 256u * header_[1];
  }
  // The whole width is checked before any data, so GraphicsData needs no check of its own.
  // Graphics that end exactly on the edge pass.
  if (static_cast<std::size_t>(x_) + graphics.columns * static_cast<std::size_t>(graphics.column_width) >
      static_cast<std::size_t>(PaperWidthColumns(head_))) {
    return Fail("graphics run past the right edge of the 8-inch paper");
  }
  graphics_ = graphics;
  data_left_ = graphics.columns * static_cast<std::size_t>(graphics.bytes_per_column);
  byte_in_column_ = 0;
  // With no columns announced the command is already complete; waiting for data would make Finish
  // call it cut short at the end of a stream.
  state_ = data_left_ == 0 ? State::kText : State::kGraphicsData;
}

std::size_t StreamInterpreter::GraphicsData(std::span<const std::uint8_t> bytes) {
  const std::size_t taken = std::min(bytes.size(), data_left_);
  for (std::size_t i = 0; i < taken; ++i) {
    const std::uint8_t pins = bytes[i];
    const int first_pin = byte_in_column_ * 8;
    for (int bit = 0; bit < 8; ++bit) {
      // The top bit is the top pin. In 8-dot graphics 0x01 sets bit 7, 21 steps below y_; in a
      // 24-dot column 0x80 in the second byte lands 8 steps below.
      if ((pins & (0x80 >> bit)) != 0)
        paper_.dots.push_back({x_, y_ + (first_pin + bit) * graphics_.dot_pitch});
    }
    // The head moves on only after a whole column, and byte_in_column_ lasts between calls, so a
    // 24-dot column may be split between two pieces.
    if (++byte_in_column_ == graphics_.bytes_per_column) {
      byte_in_column_ = 0;
      x_ += graphics_.column_width;
    }
  }
  data_left_ -= taken;
  if (data_left_ == 0) state_ = State::kText;
  return taken;
}

void StreamInterpreter::PrintCharacter(std::uint8_t byte) {
  // Spaces are held to the edge as well, since they move the head like any other character.
  if (x_ + head_.character_width > PaperWidthColumns(head_)) {
    return Fail("text runs past the right edge of the 8-inch paper");
  }
  const char c = static_cast<char>(byte);
  if (!in_text_) {
    // A new run begins at the first visible character.
    if (c != ' ') {
      paper_.text.push_back({x_, y_, std::string(1, c)});
      in_text_ = true;
      pending_spaces_ = 0;
    }
  } else if (c == ' ') {
    ++pending_spaces_;  // kept only if a visible character follows
  } else {
    // The run keeps its inner spaces: for "A  B" two are pending when B arrives and go in before
    // it.
    paper_.text.back().text.append(pending_spaces_, ' ');
    paper_.text.back().text.push_back(c);
    pending_spaces_ = 0;
  }
  x_ += head_.character_width;
}

void StreamInterpreter::MovePaper(int steps) {
  // Tested before y_ changes, so y_ never passes the limit. On a head of 216 steps per inch that
  // is 216,000,000, which fits an int.
  if (y_ > kMostInches * head_.steps_per_inch - steps) {
    return Fail("the stream feeds more than " + std::to_string(kMostInches) + " inches of paper");
  }
  y_ += steps;
}

std::string StreamInterpreter::CommandName() const {
  return std::string("ESC \"") + static_cast<char>(command_) + "\"";
}

// Only records the fault; Feed and Finish test error_ and go no further.
void StreamInterpreter::Fail(std::size_t offset, std::string message) {
  error_ = StreamError{offset, std::move(message)};
}

ParseResult ParsePrinterStream(std::span<const std::uint8_t> stream, PinKind pins) {
  StreamInterpreter interpreter(pins);
  // The result can be ignored, because a refusal stays in error_ and Finish returns it.
  interpreter.Feed(stream);
  return std::move(interpreter).Finish();
}

}  // namespace sw::preview
