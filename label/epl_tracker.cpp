#include "label/epl_tracker.h"

#include "label/epl_format.h"

namespace sw {

void EplTracker::Take(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  if (c == '\n') {
    line_bytes_ = 0;
    first_ = 0;
    quoted_ = false;
    escaped_ = false;
    return;
  }
  if (line_bytes_++ == 0) first_ = c;
  if (escaped_) {
    escaped_ = false;
  } else if (quoted_ && c == '\\') {
    escaped_ = true;
  } else if (c == '"') {
    quoted_ = !quoted_;
  }
}

std::string EplTracker::Completion() const {
  if (line_bytes_ == 0) return {};
  std::string bytes;
  if (escaped_) bytes += '\\';
  if (quoted_) bytes += '"';
  // A P line cut before its line end would print the cut label: a letter
  // after it makes it one the printer refuses.
  if (first_ == 'P') bytes += 'X';
  return bytes + std::string(kEplLineEnd);
}

}  // namespace sw
