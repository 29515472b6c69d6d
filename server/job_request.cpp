#include "server/job_request.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "jobs/label_list.h"
#include "jobs/series_number.h"
#include "label/code39.h"
#include "system/outside_text.h"

namespace sw {
namespace {

using nlohmann::json;

// Bounds the answer to a body full of faults.
constexpr std::size_t kMostFaults = 100;
constexpr std::uint64_t kMostCopies = 10'000;
constexpr std::uint64_t kMostPasses = 100;

constexpr std::string_view kByteOrderMark{"\xEF\xBB\xBF"};

struct Faults {
  std::vector<RequestFault>& list;
  void Add(RequestFault fault) {
    if (list.size() < kMostFaults) list.push_back(std::move(fault));
  }
  void Say(std::string message) { Add({std::nullopt, std::nullopt, std::nullopt, std::move(message)}); }
};

// One text checked as a one-line list: the list reader's message for a
// list named "" reads ":1:COLUMN: what".
struct TextCheck {
  std::string text;  // in capitals
  std::uint64_t column = 0;
  std::string fault;
};
TextCheck CheckText(std::string_view line) {
  TextCheck check;
  LabelListResult list = ReadLabelList(line, "", 1);
  if (list.error.empty() && list.texts.size() == 1) {
    check.text = std::move(list.texts.front());
    return check;
  }
  std::string_view message = list.error;
  if (message.starts_with(":1:")) {
    message.remove_prefix(3);
    const std::size_t colon = message.find(": ");
    std::uint64_t column = 0;
    if (colon != std::string_view::npos &&
        std::from_chars(message.data(), message.data() + colon, column).ec == std::errc()) {
      check.column = column;
      message.remove_prefix(colon + 2);
    }
  } else if (message.starts_with(": ")) {
    message.remove_prefix(2);
  }
  check.fault = message;
  return check;
}

void CheckName(const JobPlan& plan, Faults& faults) {
  if (std::string fault = CheckLabelName(plan.name); !fault.empty()) faults.Say("name: " + fault);
}

void CheckPrinter(JobPlan& plan, bool given, const JobRules& rules, Faults& faults) {
  if (!given) {
    if (rules.printers.size() == 1) {
      plan.printer = rules.printers.front();
      return;
    }
    faults.Say("printer: name one of the printers");
    return;
  }
  if (std::find(rules.printers.begin(), rules.printers.end(), plan.printer) == rules.printers.end()) {
    faults.Say("printer: no printer is called '" + ShowText(plan.printer) + "'");
  }
}

void CheckTotal(const JobPlan& plan, const JobRules& rules, Faults& faults) {
  if (plan.Total() > rules.max_labels) {
    faults.Say("the job holds " + std::to_string(plan.Total()) + " labels, more than the " +
               std::to_string(rules.max_labels) + " this server takes in one job");
  }
}

// A whole number from 1 to `most` in a JSON member.
std::optional<std::uint64_t> Count(const json& value, std::string_view what, std::uint64_t most, Faults& faults) {
  if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::uint64_t>() > most) {
    faults.Say(std::string(what) + ": a whole number from 1 to " + std::to_string(most));
    return std::nullopt;
  }
  return value.get<std::uint64_t>();
}

std::optional<std::string> Text(const json& value, std::string_view what, Faults& faults) {
  if (!value.is_string()) {
    faults.Say(std::string(what) + ": a string");
    return std::nullopt;
  }
  return value.get<std::string>();
}

// The numbers of a series, counted as menu choice 3 counts them: the first
// always, then one for every number until it passes the end.
void PlanSeries(std::string_view from_text, std::string_view to_text, const JobRules& rules, JobPlan& plan,
                Faults& faults) {
  SeriesNumber current = SeriesNumber::Read(from_text);
  const SeriesNumber end = SeriesNumber::Read(to_text);
  if (current.ToText().size() > kMaxLabelText) {
    faults.Say("series: " + ShowText(from_text) + " is written with more than the " +
               std::to_string(kMaxLabelText) + " characters a label holds");
    return;
  }
  for (;;) {
    plan.texts.push_back(current.ToText());
    const SeriesNumber next = current.PlusOne();
    if (next > end) return;
    if (next == current) {
      faults.Say("series: never ends: from " + current.ToText() + " on, adding 1 no longer changes the number");
      return;
    }
    if (plan.texts.size() >= rules.max_labels) {
      faults.Say("series: holds more than the " + std::to_string(rules.max_labels) +
                 " labels this server takes in one job");
      return;
    }
    current = next;
  }
}

void ReadTexts(const json& texts, JobPlan& plan, Faults& faults) {
  if (!texts.is_array() || texts.empty()) {
    faults.Say("texts: a list of one text or more");
    return;
  }
  std::uint64_t item = 0;
  for (const json& entry : texts) {
    ++item;
    if (!entry.is_string()) {
      faults.Add({item, std::nullopt, std::nullopt, "a text is a string"});
      continue;
    }
    const std::string text = entry.get<std::string>();
    if (text.empty()) {
      faults.Add({item, std::nullopt, std::nullopt, "the text is empty"});
      continue;
    }
    if (text.find_first_of("\r\n") != std::string::npos) {
      faults.Add({item, std::nullopt, std::nullopt, "a text holds no line end"});
      continue;
    }
    TextCheck check = CheckText(text);
    if (!check.fault.empty()) {
      faults.Add({item, std::nullopt, check.column ? std::optional(check.column) : std::nullopt, check.fault});
      continue;
    }
    plan.texts.push_back(std::move(check.text));
  }
}

}  // namespace

JobRequest ReadJsonJob(std::string_view body, const JobRules& rules) {
  JobRequest request;
  Faults faults{request.faults};
  const json document = json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    faults.Say("the body is not a JSON object");
    return request;
  }
  JobPlan& plan = request.plan;
  int contents = 0;
  bool printer_given = false;
  for (const auto& [key, value] : document.items()) {
    if (key == "printer") {
      if (auto text = Text(value, "printer", faults)) plan.printer = *text;
      printer_given = true;
    } else if (key == "name") {
      if (auto text = Text(value, "name", faults)) plan.name = *text;
    } else if (key == "copies") {
      if (auto copies = Count(value, "copies", kMostCopies, faults)) plan.copies = *copies;
    } else if (key == "texts") {
      ++contents;
      plan.kind = JobKind::kTexts;
    } else if (key == "series") {
      ++contents;
      plan.kind = JobKind::kSeries;
    } else if (key == "test_pattern") {
      ++contents;
      plan.kind = JobKind::kTestPattern;
    } else {
      faults.Say("'" + ShowText(key) + "' is not a member of a job");
    }
  }
  if (contents != 1) {
    faults.Say("a job holds exactly one of texts, series and test_pattern");
    return request;
  }
  if (plan.kind == JobKind::kTexts) {
    ReadTexts(document["texts"], plan, faults);
  } else if (plan.kind == JobKind::kSeries) {
    const json& series = document["series"];
    std::optional<std::string> from;
    std::optional<std::string> to;
    if (!series.is_object()) {
      faults.Say("series: an object with from and to");
    } else {
      for (const auto& [key, value] : series.items()) {
        // Numbers as JSON numbers or as the text a user types.
        const std::optional<std::string> text =
            value.is_number() ? std::optional(value.dump()) : Text(value, "series." + key, faults);
        if (key == "from") {
          from = text;
        } else if (key == "to") {
          to = text;
        } else if (key == "format" || key == "step") {
          faults.Say("series." + key + ": this server prints series counted by 1 in the plain format only");
        } else {
          faults.Say("'series." + ShowText(key) + "' is not a member of a series");
        }
      }
      if (!from || !to) faults.Say("series: from and to are both needed");
    }
    if (from && to && faults.list.empty()) PlanSeries(*from, *to, rules, plan, faults);
  } else {
    const json& pattern = document["test_pattern"];
    if (!pattern.is_object()) {
      faults.Say("test_pattern: an object, {} for one pass");
    } else {
      for (const auto& [key, value] : pattern.items()) {
        if (key != "passes") {
          faults.Say("'test_pattern." + ShowText(key) + "' is not a member of a test pattern");
        } else if (auto passes = Count(value, "test_pattern.passes", kMostPasses, faults)) {
          plan.passes = *passes;
        }
      }
    }
  }
  CheckName(plan, faults);
  CheckPrinter(plan, printer_given, rules, faults);
  if (faults.list.empty()) CheckTotal(plan, rules, faults);
  return request;
}

JobRequest ReadTextJob(std::string_view body, const std::map<std::string, std::string>& query,
                       const JobRules& rules) {
  JobRequest request;
  Faults faults{request.faults};
  JobPlan& plan = request.plan;
  plan.kind = JobKind::kTexts;
  bool printer_given = false;
  for (const auto& [key, value] : query) {
    if (key == "printer") {
      plan.printer = value;
      printer_given = true;
    } else if (key == "name") {
      plan.name = value;
    } else if (key == "copies") {
      std::uint64_t copies = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), copies);
      if (error != std::errc() || end != value.data() + value.size() || copies < 1 || copies > kMostCopies) {
        faults.Say("copies: a whole number from 1 to " + std::to_string(kMostCopies));
      } else {
        plan.copies = copies;
      }
    } else {
      faults.Say("'" + ShowText(key) + "' is not a parameter of a job");
    }
  }
  // Lines as a list file has them: LF or CR LF, empty ones skipped.
  if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
  std::uint64_t line_number = 0;
  while (!body.empty()) {
    ++line_number;
    const std::size_t end = body.find('\n');
    std::string_view line = body.substr(0, end);
    body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (plan.texts.size() * plan.copies >= rules.max_labels) {
      faults.Add({std::nullopt, line_number, 1,
                  "more than the " + std::to_string(rules.max_labels) + " labels this server takes in one job"});
      break;
    }
    TextCheck check = CheckText(line);
    if (!check.fault.empty()) {
      faults.Add({std::nullopt, line_number, check.column, check.fault});
      continue;
    }
    plan.texts.push_back(std::move(check.text));
  }
  if (plan.texts.empty() && faults.list.empty()) faults.Say("the body holds no labels");
  CheckName(plan, faults);
  CheckPrinter(plan, printer_given, rules, faults);
  if (faults.list.empty()) CheckTotal(plan, rules, faults);
  return request;
}

}  // namespace sw
