#pragma once
// A job as a client asks for it, read from a request body and checked
// whole, as the command line checks a run before its first label: either
// a plan that prints every label, or every fault found, and nothing queued.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "label/code39_options.h"
#include "label/label_setup.h"
#include "server/job.h"

namespace sw {

// One fault of a request: `item` is the 1-based place of a text in a JSON
// list, `line` and `column` 1-based in a text body (column also within a
// JSON text); each is left out where it does not apply.
struct RequestFault {
  std::optional<std::uint64_t> item;
  std::optional<std::uint64_t> line;
  std::optional<std::uint64_t> column;
  std::string message;
};

struct JobRequest {
  JobPlan plan;
  std::vector<RequestFault> faults;  // empty: `plan` may be queued
};

struct JobRules {
  std::vector<std::string> printers;  // the names clients may give
  std::uint64_t max_labels = 0;       // the most labels one job may hold
  // Beside `printers`: how each lays its labels out (its Code 39 variant
  // for a job that names none, and what fits its stock).
  std::vector<LabelSetup> setups;
};

// A JSON body: {"printer", "name", "texts": [...] | "series": {"from", "to",
// "format", "step"} | "test_pattern": {"passes"}, "copies", "symbology",
// "check_digit", "full_ascii"}. A member the server does not know is a fault, so that
// nothing a client sends is silently ignored.
JobRequest ReadJsonJob(std::string_view body, const JobRules& rules);

enum class TextBody {
  kLines,  // text/plain: one text per non-empty line, as a list file holds them
  kCsv,    // text/csv: a delimited file, as the command line's --csv reads one
};

// A text body with the query's parameters, named as the command line's
// options are: printer, name, copies, check-digit, full-ascii; for a
// delimited body also delimiter, tab, header, column, copies-column. A
// text/plain body names every fault; a delimited one its first, as the
// CSV reader finds it.
JobRequest ReadTextJob(std::string_view body, const std::map<std::string, std::string>& query,
                       const JobRules& rules, TextBody kind);

}  // namespace sw
