/*
 * Turns the printer's one-byte status into a port answer: ready, out of paper or held, with the
 * reasons in words.
 */
#include "label/tspl_status.h"

namespace sw {

std::string TsplStatus::Reason() const {
  // Table order is the order of the message: 0x05 reads "paper out, head open".
  static constexpr std::pair<std::uint8_t, std::string_view> kBits[] = {
      {0x04, "paper out"}, {0x08, "ribbon out"}, {0x01, "head open"},
      {0x02, "paper jam"}, {0x10, "paused"},     {0x40, "error"}, {0x80, "error"}};
  std::string reason;
  for (const auto& [bit, words] : kBits) {
    // Two bits share the word "error", so 0xC0 names it once.
    if ((bits & bit) == 0 || reason.find(words) != std::string::npos) continue;
    if (!reason.empty()) reason += ", ";
    reason += words;
  }
  return reason;
}

TsplStatus ParseTsplStatus(std::uint8_t answer) { return {answer}; }

PortAnswer TsplStatusQuestion::Read(std::string_view answer) const {
  if (answer.size() != 1) return {kStatusSelected | kStatusIoError, "the printer's status answer cannot be read"};
  const TsplStatus status = ParseTsplStatus(static_cast<std::uint8_t>(answer[0]));
  if (status.Ready()) return {kStatusTaken, {}};
  // Paper out decides the status even when other bits are set; the text still names them all.
  return {(status.bits & 0x04) != 0 ? std::uint8_t{kStatusSelected | kStatusOutOfPaper} : kStatusTimedOut,
          "printer " + status.Reason()};
}

}  // namespace sw
