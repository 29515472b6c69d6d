/*
 * Turns the printer's error report into a port status: the length function tells when a whole line
 * has come, the parser makes a code of it, and Read looks the code up. An empty reason means
 * ready.
 */
#include "label/epl_status.h"

#include <cctype>

#include "printer_port/printer_port.h"

namespace sw {
namespace {

constexpr int kPaperOrRibbonOut = 7;

// The cast keeps bytes of 0x80 and up from reaching isdigit as negative values, which is
// undefined.
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::size_t EplErrorReportLength(std::string_view answer) {
  const std::size_t end = answer.find('\n');
  return end == std::string_view::npos ? 0 : end + 1;
}

std::optional<int> ParseEplErrorReport(std::string_view answer) {
  // "07\r\n" loses its line feed, then its carriage return, and gives 0 * 10 + 7 = 7; anything but
  // two digits is refused.
  if (answer.ends_with('\n')) answer.remove_suffix(1);
  if (answer.ends_with('\r')) answer.remove_suffix(1);
  if (answer.size() != 2 || !Digit(answer[0]) || !Digit(answer[1])) return std::nullopt;
  return (answer[0] - '0') * 10 + (answer[1] - '0');
}

std::string EplNotReadyReason(int code) {
  switch (code) {
    case kPaperOrRibbonOut: return "paper or ribbon out";
    case 11: return "head open";
    case 81: return "cutter jammed";
    case 82: return "media sensor fault";
    case 84: return "media not found";
    default: return {};
  }
}

PortAnswer EplStatusQuestion::Read(std::string_view answer) const {
  const std::optional<int> code = ParseEplErrorReport(answer);
  if (!code) return {kStatusSelected | kStatusIoError, "the printer's status answer cannot be read"};
  const std::string reason = EplNotReadyReason(*code);
  if (reason.empty()) return {kStatusTaken, {}};
  return {*code == kPaperOrRibbonOut ? std::uint8_t{kStatusSelected | kStatusOutOfPaper} : kStatusTimedOut,
          "printer " + reason};
}

}  // namespace sw
