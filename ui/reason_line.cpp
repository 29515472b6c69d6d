#include "ui/reason_line.h"

#include <algorithm>

#include "system/outside_text.h"
#include "terminal/cp437_glyphs.h"

namespace sw {
namespace {

constexpr std::string_view kShortened = "...";
constexpr std::string_view kAfterTarget = ": ";

// One cell per character, so what is measured is what the screen shows.
std::string ScreenCells(std::string_view text) {
  std::string cells;
  cells.reserve(text.size());
  while (!text.empty()) {
    const Utf8Char c = DecodeUtf8(text);
    text.remove_prefix(c.length);
    if (!c.valid || c.code_point < 0x20 || c.code_point == 0x7F) {
      cells += '?';
    } else if (c.code_point < 0x80) {
      cells += static_cast<char>(c.code_point);
    } else {
      const int code = UnicodeToCp437(c.code_point);
      cells += code < 0 ? '?' : static_cast<char>(code);
    }
  }
  return cells;
}

// How much of a target's start says where it goes: "ipp://HOST:PORT" or
// "socket://HOST:PORT", the device of "serial:/dev/ttyUSB0?baud=9600"; 0 for
// a path, whose start is no more telling than its end.
std::size_t TellingStart(std::string_view target) {
  if (const std::size_t scheme = target.find("://"); scheme != std::string_view::npos) {
    return std::min(target.find('/', scheme + 3), target.size());
  }
  if (target.starts_with("serial:")) return std::min(target.find('?'), target.size());
  return 0;
}

// `text` in `width` cells with its middle left out. The start gets half of
// what is kept (and the odd cell), or more to keep its first `start` cells
// whole; a start longer than all that is kept keeps three quarters of it,
// and the end a quarter.
std::string WithoutMiddle(std::string_view text, std::size_t width, std::size_t start = 0) {
  if (text.size() <= width) return std::string(text);
  if (width <= kShortened.size()) return std::string(text.substr(0, width));
  const std::size_t kept = width - kShortened.size();
  const std::size_t head = std::max((kept + 1) / 2, start <= kept ? start : kept - kept / 4);
  std::string shown(text.substr(0, head));
  shown += kShortened;
  shown += text.substr(text.size() - (kept - head));
  return shown;
}

// `text` in `width` cells, losing its end.
std::string WithoutEnd(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width <= kShortened.size()) return std::string(text.substr(0, width));
  return std::string(text.substr(0, width - kShortened.size())) + std::string(kShortened);
}

}  // namespace

std::string ReasonLine(std::string_view text, std::size_t width) {
  const std::string cells = ScreenCells(text);
  if (cells.size() <= width) return cells;
  const std::size_t end = cells.find(kAfterTarget);
  if (end != std::string::npos && end > 0) {
    const std::string_view target = std::string_view(cells).substr(0, end);
    const std::string_view what = std::string_view(cells).substr(end);
    const std::size_t start = TellingStart(target);
    // The scheme and host, or the device, stay whole while they take at
    // most half the line: the rest of the target goes first, then the end
    // of what went wrong.
    if (start > 0 && start + kShortened.size() <= width / 2) {
      const std::size_t least = std::min(target.size(), start + kShortened.size());
      const std::size_t room = what.size() + least <= width ? width - what.size() : least;
      return WithoutMiddle(target, room, start) + WithoutEnd(what, width - room);
    }
    // At least a cell of the target on each side of the dots.
    if (what.size() + kShortened.size() + 2 <= width) {
      return WithoutMiddle(target, width - what.size(), start) + std::string(what);
    }
  }
  // No target to shorten: the text's first words say the most.
  return WithoutEnd(cells, width);
}

}  // namespace sw
