#pragma once
// An EPL2 printer's answer to its error report query ^ee: a two-digit
// code and CR LF. 00 is no error; 07 paper or ribbon out, 11 the head
// open, and the media faults (81 cutter, 82 media sensor, 84 media not
// found) hold the printer; the other codes report a command it refused,
// which leaves it ready. A paused printer does not answer at all (which
// the asking port takes as not ready once the printer has answered).

#include <optional>
#include <string>
#include <string_view>

#include "printer_port/status_question.h"

namespace sw {

// The query, as sent: a command line of its own.
inline constexpr std::string_view kEplErrorReportQuery = "^ee\n";

// How many bytes of `answer` the whole answer takes: two digits and the
// line end; 0 while it is still arriving.
std::size_t EplErrorReportLength(std::string_view answer);

// The code the answer gives; nothing when it is not an answer to ^ee.
std::optional<int> ParseEplErrorReport(std::string_view answer);

// The reason a code holds the printer ("paper or ribbon out"); empty for
// a code that leaves it ready.
std::string EplNotReadyReason(int code);

// ^ee as the question a port asks an EPL2 printer at every readiness
// check and label end.
class EplStatusQuestion : public StatusQuestion {
 public:
  std::string_view Question() const override { return kEplErrorReportQuery; }
  std::size_t AnswerLength(std::string_view answer) const override { return EplErrorReportLength(answer); }
  // Paper or ribbon out as out of paper, the other faults as off line.
  PortAnswer Read(std::string_view answer) const override;
};

}  // namespace sw
