#include "label/tspl_tracker.h"

#include "label/tspl_text.h"

namespace sw {
namespace {

constexpr std::string_view kPrint = "PRINT";

}  // namespace

void TsplTracker::Take(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  if (c == '\n') {
    *this = TsplTracker();
    return;
  }
  line_open_ = true;
  carriage_returned_ = c == '\r';
  if (start_.size() < kPrint.size()) start_ += c;
  if (!in_string_) {
    if (c == '"') in_string_ = true;
    return;
  }
  // Inside a string, \["] is a quote and the one quote that does not end it.
  if (c == kTsplQuote[escape_]) {
    if (++escape_ == kTsplQuote.size()) escape_ = 0;
    return;
  }
  const bool ends = c == '"' && escape_ != 2;
  escape_ = c == kTsplQuote[0] ? 1 : 0;
  if (ends) in_string_ = false;
}

std::string TsplTracker::Completion() const {
  if (!line_open_) return {};
  if (carriage_returned_) return "\n";
  std::string bytes;
  // A string closed; an escape begun is first made plain text.
  if (in_string_) bytes += escape_ == 2 ? "x\"" : escape_ == 3 ? "]\"" : "\"";
  // "PRINTX", "PRINT 1X", "PRINT 1,1X": a quantity the printer cannot read.
  if (!in_string_ && kPrint.starts_with(start_)) bytes += "X";
  return bytes + "\r\n";
}

bool TsplTracker::PrintCommandTaken() const { return carriage_returned_ && !in_string_ && start_ == kPrint; }

}  // namespace sw
