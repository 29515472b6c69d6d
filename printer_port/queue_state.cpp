#include "printer_port/queue_state.h"

#include <algorithm>
#include <string_view>

#include "printer_port/printer_port.h"

namespace sw {
namespace {

struct ReasonWords {
  std::string_view keyword;  // without its -report, -warning or -error suffix
  std::uint8_t status;
  std::string_view words;
};

// The printer-state-reasons (RFC 8011 and the spooler's own) that hold a
// job back, the most pressing first: a printer that is off line or paused
// cannot say much else.
constexpr ReasonWords kHoldingReasons[] = {
    {"paused", kStatusIoError, "stopped by the administrator"},
    {"shutdown", kStatusIoError, "printer switched off"},
    {"offline", kStatusIoError, "printer off line"},
    {"timed-out", kStatusTimeOut, "printer not answering"},
    {"media-empty", kStatusOutOfPaper, "out of paper"},
    {"media-needed", kStatusOutOfPaper, "out of paper"},
    {"media-jam", kStatusIoError, "paper jam"},
    {"door-open", kStatusIoError, "cover open"},
    {"cover-open", kStatusIoError, "cover open"},
    {"marker-supply-empty", kStatusIoError, "ribbon or ink empty"},
    {"toner-empty", kStatusIoError, "ribbon or ink empty"},
    {"output-area-full", kStatusIoError, "output tray full"},
    {"input-tray-missing", kStatusIoError, "paper tray missing"},
};

constexpr std::string_view kSuffixes[] = {"-report", "-warning", "-error"};

std::string_view Keyword(std::string_view reason, std::string_view& suffix) {
  suffix = {};
  for (const std::string_view s : kSuffixes) {
    if (reason.size() > s.size() && reason.ends_with(s)) {
      suffix = s;
      return reason.substr(0, reason.size() - s.size());
    }
  }
  return reason;
}

bool Mentions(const QueueState& state, std::string_view keyword) {
  return std::any_of(state.reasons.begin(), state.reasons.end(), [&](const std::string& reason) {
    std::string_view suffix;
    return Keyword(reason, suffix) == keyword;
  });
}

}  // namespace

QueueReadiness ReadinessOf(const QueueState& state) {
  if (!state.accepting) return {kStatusIoError, "not accepting jobs (rejected by the administrator)"};
  for (const ReasonWords& known : kHoldingReasons) {
    if (Mentions(state, known.keyword)) return {known.status, std::string(known.words)};
  }
  // Any other reason the spooler reports as an error, by its own name.
  for (const std::string& reason : state.reasons) {
    std::string_view suffix;
    const std::string_view keyword = Keyword(reason, suffix);
    if (suffix == "-error") return {kStatusIoError, "printer reports " + std::string(keyword)};
  }
  if (state.state == kQueueStopped) {
    if (state.message.empty()) return {kStatusIoError, "stopped"};
    return {kStatusIoError, "stopped: " + state.message};
  }
  return {kStatusTaken, {}};
}

}  // namespace sw
