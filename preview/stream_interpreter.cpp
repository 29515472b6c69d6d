#include "preview/stream_interpreter.h"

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
constexpr int kMostFeed = kMostInches * kStepsPerInch;

std::string ByteName(std::uint8_t byte) {
  char name[24];
  if (byte >= 32 && byte <= 126) {
    std::snprintf(name, sizeof name, "0x%02X ('%c')", byte, byte);
  } else {
    std::snprintf(name, sizeof name, "0x%02X", byte);
  }
  return name;
}

// The print head and the paper as the bytes move them.
class Interpreter {
 public:
  explicit Interpreter(std::span<const std::uint8_t> stream) : stream_(stream) {}

  ParseResult Run() {
    while (at_ < stream_.size() && !error_) Step();
    if (error_) return {Paper{}, std::move(error_)};
    paper_.feed = y_;
    return {std::move(paper_), std::nullopt};
  }

 private:
  void Step() {
    const std::size_t start = at_;
    const std::uint8_t byte = stream_[at_++];
    if (byte >= 32 && byte <= 126) return PrintCharacter(start, byte);
    in_text_ = false;
    switch (byte) {
      case kCr: x_ = 0; return;
      case kLf: return Feed(start, spacing_);
      case kEsc: return Escape(start);
      default:
        if (byte < 32) return Fail(start, "control byte " + ByteName(byte) + "; only CR and LF are sent");
        return Fail(start, "byte " + ByteName(byte) + " outside text and graphics; only 32 to 126 print");
    }
  }

  void Escape(std::size_t start) {
    if (at_ == stream_.size()) return Fail(start, "ESC at the end of the stream");
    const std::uint8_t command = stream_[at_++];
    switch (command) {
      case '2': spacing_ = kDefaultLineSpacing; return;
      case '3': {
        std::uint8_t n = 0;
        if (!Parameter(start, "ESC \"3\"", n)) return;
        spacing_ = n;
        return;
      }
      case 'J': {
        std::uint8_t n = 0;
        if (!Parameter(start, "ESC \"J\"", n)) return;
        return Feed(start, n);
      }
      case 'L': return Graphics(start);
      default: return Fail(start, "unknown printer command ESC " + ByteName(command));
    }
  }

  bool Parameter(std::size_t start, const char* command, std::uint8_t& n) {
    if (at_ == stream_.size()) {
      Fail(start, std::string(command) + " cut short: its parameter is missing");
      return false;
    }
    n = stream_[at_++];
    return true;
  }

  void Feed(std::size_t start, int steps) {
    if (y_ > kMostFeed - steps) {
      return Fail(start, "the stream feeds more than " + std::to_string(kMostInches) + " inches of paper");
    }
    y_ += steps;
  }

  void Graphics(std::size_t start) {
    if (stream_.size() - at_ < 2) return Fail(start, "ESC \"L\" cut short: its column count is missing");
    const std::size_t columns = stream_[at_] + 256u * stream_[at_ + 1];
    at_ += 2;
    if (stream_.size() - at_ < columns) {
      return Fail(start, "ESC \"L\" cut short: " + std::to_string(columns) + " columns announced, " +
                             std::to_string(stream_.size() - at_) + " follow");
    }
    if (static_cast<std::size_t>(x_) + columns > static_cast<std::size_t>(kPaperWidthColumns)) {
      return Fail(start, "graphics run past the right edge of the 8-inch paper");
    }
    for (std::size_t i = 0; i < columns; ++i) {
      const std::uint8_t pins = stream_[at_ + i];
      for (int pin = 0; pin < kGraphicsPins; ++pin) {
        if ((pins & (0x80 >> pin)) != 0) {
          paper_.dots.push_back({x_ + static_cast<int>(i), y_ + pin * kPinPitch});
        }
      }
    }
    x_ += static_cast<int>(columns);
    at_ += columns;
  }

  void PrintCharacter(std::size_t start, std::uint8_t byte) {
    if (x_ + kCharacterWidth > kPaperWidthColumns) {
      return Fail(start, "text runs past the right edge of the 8-inch paper");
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
      paper_.text.back().text.append(pending_spaces_, ' ');
      paper_.text.back().text.push_back(c);
      pending_spaces_ = 0;
    }
    x_ += kCharacterWidth;
  }

  void Fail(std::size_t offset, std::string message) { error_ = StreamError{offset, std::move(message)}; }

  std::span<const std::uint8_t> stream_;
  std::size_t at_ = 0;
  int x_ = 0;
  int y_ = 0;
  int spacing_ = kDefaultLineSpacing;
  bool in_text_ = false;  // the last byte printed a character of the open run
  std::size_t pending_spaces_ = 0;
  Paper paper_;
  std::optional<StreamError> error_;
};

}  // namespace

ParseResult ParsePrinterStream(std::span<const std::uint8_t> stream) { return Interpreter(stream).Run(); }

}  // namespace sw::preview
