/*
 * Turns the raw bytes of a status answer into a verdict for the port. One search finds the three
 * framed strings, and both the length count and the parser go through it, so they agree on when an
 * answer is whole. The parser splits the first two strings at commas and takes five flags from
 * them by position; the question's Read then maps those to a status byte and a message.
 */
#include "label/zpl_host_status.h"

#include <array>
#include <vector>

#include "printer_port/printer_port.h"

namespace sw {
namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
constexpr std::size_t kStrings = 3;

// Empty fields are kept so that positions hold: "1,,0" gives three fields, and an empty text gives
// one empty field.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// A flag field is "0" or "1".
std::optional<bool> Flag(std::string_view field) {
  if (field == "0") return false;
  if (field == "1") return true;
  return std::nullopt;
}

// The three framed strings, when all are there.
std::optional<std::array<std::string_view, kStrings>> Strings(std::string_view answer, std::size_t* length) {
  std::array<std::string_view, kStrings> strings;
  std::size_t at = 0;
  for (std::size_t i = 0; i < kStrings; ++i) {
    // Bytes ahead of an STX are passed over, which also takes care of the line ends after the
    // first two strings. They still count toward the length, since `at` runs from the start of the
    // answer.
    const std::size_t stx = answer.find(kStx, at);
    if (stx == std::string_view::npos) return std::nullopt;
    const std::size_t etx = answer.find(kEtx, stx + 1);
    if (etx == std::string_view::npos) return std::nullopt;
    strings[i] = answer.substr(stx + 1, etx - stx - 1);
    at = etx + 1;
  }
  if (answer.substr(at, 2) == "\r\n") at += 2;
  if (length != nullptr) *length = at;
  return strings;
}

}  // namespace

std::string ZplHostStatus::Reason() const {
  std::string reason;
  const auto add = [&](bool on, std::string_view words) {
    if (!on) return;
    if (!reason.empty()) reason += ", ";
    reason += words;
  };
  add(paper_out, "paper out");
  add(ribbon_out, "ribbon out");
  add(head_open, "head open");
  add(paused, "paused");
  add(buffer_full, "buffer full");
  return reason;
}

std::size_t ZplHostStatusLength(std::string_view answer) {
  std::size_t length = 0;
  return Strings(answer, &length) ? length : 0;
}

std::optional<ZplHostStatus> ParseZplHostStatus(std::string_view answer) {
  const auto strings = Strings(answer, nullptr);
  if (!strings) return std::nullopt;
  // aaa,b,c,dddd,eee,f,g,h,iii,j,k,l: b paper out, c paused, f buffer full.
  const std::vector<std::string_view> first = Fields((*strings)[0]);
  // mmm,n,o,p,q,r,s,t,uuuuuuuu,v,www: o head up (open), p ribbon out.
  const std::vector<std::string_view> second = Fields((*strings)[1]);
  // The highest places read below are 5 and 3. The third string must be present, but its contents
  // are not read.
  if (first.size() < 6 || second.size() < 4) return std::nullopt;
  const auto paper = Flag(first[1]), pause = Flag(first[2]), full = Flag(first[5]);
  const auto head = Flag(second[2]), ribbon = Flag(second[3]);
  // One flag that is neither "0" nor "1" rejects the whole answer, so an unreadable field is not
  // taken for "no fault".
  if (!paper || !pause || !full || !head || !ribbon) return std::nullopt;
  return ZplHostStatus{
      .paper_out = *paper, .paused = *pause, .buffer_full = *full, .head_open = *head, .ribbon_out = *ribbon};
}

PortAnswer ZplStatusQuestion::Read(std::string_view answer) const {
  const std::optional<ZplHostStatus> status = ParseZplHostStatus(answer);
  if (!status) return {kStatusSelected | kStatusIoError, "the printer's status answer cannot be read"};
  if (status->Ready()) return {kStatusTaken, {}};
  // Paper out decides the status byte even when other faults are set with it; the message still
  // names them all.
  return {status->paper_out ? std::uint8_t{kStatusSelected | kStatusOutOfPaper} : kStatusTimedOut,
          "printer " + status->Reason()};
}

}  // namespace sw
