#pragma once
// Reads a printer stream as the program sends it to an Epson-compatible
// printer and works out the paper it prints. Only the commands such a label
// stream uses are understood: ESC "3" n, ESC "2", ESC "J" n, ESC "U" 0 or 1
// and ESC "G", ESC "H" (a darker label's one-way printing and double-strike
// text, which leave the dots where they are), ESC "$" nL nH
// (the head nL + 256 × nH sixtieths of an inch from the left margin),
// ESC "L" nL nH with its columns, CR, LF and the printable characters 32 to 126; for a
// 24-pin printer also ESC "*" m nL nH in its 8-dot and 24-dot modes. Anything
// else is a stream the program could not have sent, and is refused.
//
// On a 9-pin printer ESC "3" n and ESC "J" n count in 1/216 inch and ESC "L"
// columns are 1/120 inch wide with their eight dots 1/72 inch apart. On a
// 24-pin printer they count in 1/180 inch, ESC "L" is 8-dot graphics at 120
// columns per inch with dots 1/60 inch apart, and ESC "*" m gives the mode:
//
//   m              0   1    2    3    4   6   32  33   38  39   40
//   columns/inch   60  120  120  240  80  90  60  120  90  180  360
//   dots           8, 1/60 inch apart      24, 1/180 inch apart
//
// An 8-dot column is one byte, a 24-dot column three; in each the top bit of
// the first byte is the top pin.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "preview/paper.h"

namespace sw::preview {

struct StreamError {
  std::size_t offset = 0;  // of the first byte of the offending command
  std::string message;
};

struct ParseResult {
  Paper paper;  // empty when error is set: a refused stream draws nothing
  std::optional<StreamError> error;
};

// The paper a whole stream prints on a printer with the given head, or the
// first thing wrong with the stream.
ParseResult ParsePrinterStream(std::span<const std::uint8_t> stream, PinKind pins = PinKind::kNine);

// The same reading, for a stream that arrives a piece at a time: each piece
// is checked as it is fed, so a byte the stream may not hold is refused as
// soon as it arrives, however much is still to come. Feeding a stream in
// pieces gives exactly what ParsePrinterStream gives for the whole of it.
class StreamInterpreter {
 public:
  explicit StreamInterpreter(PinKind pins = PinKind::kNine);

  // Reads the next bytes of the stream. Returns false once the stream has
  // been refused; what is fed after that is not read.
  bool Feed(std::span<const std::uint8_t> bytes);
  // How many bytes have been fed, up to the refused one.
  std::size_t offset() const { return offset_; }
  // The stream has ended: a command it leaves unfinished is refused now.
  ParseResult Finish() &&;

 private:
  // What the next byte is to the interpreter.
  enum class State { kText, kEscape, kParameter, kPositionParameters, kGraphicsHeader, kGraphicsData };
  // A graphics command's columns as its mode lays them out.
  struct Graphics {
    std::size_t columns = 0;
    int bytes_per_column = 1;
    int column_width = 1;  // in the head's columns
    int dot_pitch = 1;     // in the head's steps
  };

  void Text(std::uint8_t byte);
  void Escape(std::uint8_t command);
  void Parameter(std::uint8_t n);
  void PositionParameter(std::uint8_t byte);
  void GraphicsHeader(std::uint8_t byte);
  // Takes up to the rest of the graphics data from bytes; returns how many.
  std::size_t GraphicsData(std::span<const std::uint8_t> bytes);
  void PrintCharacter(std::uint8_t byte);
  void MovePaper(int steps);
  std::string CommandName() const;
  void Fail(std::string message) { Fail(command_start_, std::move(message)); }
  void Fail(std::size_t offset, std::string message);

  const PrintHead& head_;
  State state_ = State::kText;
  std::size_t offset_ = 0;         // of the next byte
  std::size_t command_start_ = 0;  // of the ESC of the command being read
  std::uint8_t command_ = 0;
  std::uint8_t header_[3] = {};  // ESC "L" and ESC "$": nL nH; ESC "*": m nL nH
  int header_size_ = 0;
  Graphics graphics_;
  std::size_t data_left_ = 0;  // bytes of graphics data still to come
  int byte_in_column_ = 0;

  int x_ = 0;
  int y_ = 0;
  int spacing_;
  bool in_text_ = false;  // the last byte printed a character of the open run
  std::size_t pending_spaces_ = 0;
  Paper paper_;
  std::optional<StreamError> error_;
};

}  // namespace sw::preview
