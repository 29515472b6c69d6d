#pragma once
// A thermal printer's answer to the ZPL host status query ~HS: three
// strings, each framed by STX and ETX and followed by CR LF. The first
// says whether the paper is out, the printer paused or its buffer full;
// the second whether the head is open and the ribbon out. This reads the
// answer into readiness and a reason a user can act on.

#include <optional>
#include <string>
#include <string_view>

#include "printer_port/status_question.h"

namespace sw {

// The query, as sent.
inline constexpr std::string_view kZplHostStatusQuery = "~HS";

struct ZplHostStatus {
  bool paper_out = false;
  bool paused = false;
  bool buffer_full = false;
  bool head_open = false;
  bool ribbon_out = false;

  bool Ready() const { return !paper_out && !paused && !buffer_full && !head_open && !ribbon_out; }
  // "paper out", "head open, ribbon out", ...; empty when ready.
  std::string Reason() const;
};

// How many bytes of `answer` the whole answer takes: the end of the third
// string's CR LF (or its ETX when the line end is missing), once all three
// are there; 0 while it is still arriving.
std::size_t ZplHostStatusLength(std::string_view answer);

// The status the answer gives; nothing when it is not an answer to ~HS.
std::optional<ZplHostStatus> ParseZplHostStatus(std::string_view answer);

// ~HS as the question a port asks a thermal printer at every readiness
// check and label end.
class ZplStatusQuestion : public StatusQuestion {
 public:
  std::string_view Question() const override { return kZplHostStatusQuery; }
  std::size_t AnswerLength(std::string_view answer) const override { return ZplHostStatusLength(answer); }
  // Paper out as out of paper, every other fault as off line.
  PortAnswer Read(std::string_view answer) const override;
};

}  // namespace sw
