#pragma once
// Reads a printer stream as the program sends it to an Epson-compatible
// 9-pin printer and works out the paper it prints. Only the commands the
// program uses are understood: ESC "3" n, ESC "2", ESC "J" n, ESC "L" nL nH
// with its columns, CR, LF and the printable characters 32 to 126. Anything
// else is a stream the program could not have sent, and is refused.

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

ParseResult ParsePrinterStream(std::span<const std::uint8_t> stream);

}  // namespace sw::preview
