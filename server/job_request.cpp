/*
 * Turns a request body, whether JSON, plain lines or delimited text, into a JobPlan or a list of
 * faults. Both readers first collect the members or parameters, then settle the printer, then the
 * symbology and variant, and only then read the texts, because the texts are checked under that
 * choice. The helpers report through a shared Faults that writes into the request's own list, and
 * reading goes on after a fault unless the next step needs what failed. The check of the whole job
 * runs last, and only while that list is empty, so a plan that comes with faults may be half
 * filled.
 */
#include "server/job_request.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include <nlohmann/json.hpp>

#include "jobs/label_job.h"
#include "lists/csv_list.h"
#include "profiles/setting_table.h"
#include "lists/label_list.h"
#include "lists/series_format.h"
#include "lists/series_count.h"
#include "label/code39.h"
#include "system/outside_text.h"

namespace sw {
namespace {

using nlohmann::json;

// Bounds the answer to a body full of faults.
constexpr std::size_t kMostFaults = 100;
// Bounds the passes of a test pattern; copies have kMostCopies instead.
constexpr std::uint64_t kMostPasses = 100;

// Refers to the fault list inside the JobRequest being built, so it must not outlive that request,
// and whatever is added is already part of the answer.
struct Faults {
  std::vector<RequestFault>& list;
  void Add(RequestFault fault) {
    // Past the bound a fault is dropped, but the list is not empty by then, so the job stays
    // refused.
    if (list.size() < kMostFaults) list.push_back(std::move(fault));
  }
  // For a fault that has no item, line or column to point at.
  void Say(std::string message) { Add({std::nullopt, std::nullopt, std::nullopt, std::move(message)}); }
};

// What a job's texts are read under: its symbology and Code 39 variant.
LabelSetup ReadingSetup(const JobPlan& plan) {
  // All else keeps its defaults: what fits the printer's stock is left to CheckJob, which works
  // with the printer's own setup.
  LabelSetup setup;
  setup.symbology = plan.symbology;
  setup.code39 = plan.code39;
  setup.qr_level = plan.qr_level;
  return setup;
}

// One text checked as a list line is checked, under the job's symbology.
struct TextCheck {
  std::string text;  // as it prints
  // 0 when there is no place to give; ReadTexts then leaves the column out of its fault.
  std::uint64_t column = 0;
  // Empty when the text can be used.
  std::string fault;
};
// ReadLabelText fills in the text and the column and returns the fault; look at `fault` before
// using `text`.
TextCheck CheckText(std::string_view line, const LabelSetup& setup) {
  TextCheck check;
  std::size_t column = 0;
  check.fault = ReadLabelText(line, setup, check.text, column);
  check.column = column;
  return check;
}

// "body:LINE:COLUMN: what", the first fault of a delimited body, as a fault
// with its place.
RequestFault PlacedFault(std::string_view message, std::string_view list_name) {
  RequestFault fault;
  const std::string prefix = std::string(list_name) + ":";
  if (message.starts_with(prefix)) {
    message.remove_prefix(prefix.size());
    std::uint64_t numbers[2] = {0, 0};
    for (std::uint64_t& number : numbers) {
      const std::size_t colon = message.find(':');
      if (colon == std::string_view::npos ||
          std::from_chars(message.data(), message.data() + colon, number).ec != std::errc()) {
        break;
      }
      message.remove_prefix(colon + 1);
    }
    // 0 means that the number was not found, so it is left out instead of being shown as a place.
    if (numbers[0] > 0) fault.line = numbers[0];
    if (numbers[1] > 0) fault.column = numbers[1];
    if (message.starts_with(' ')) message.remove_prefix(1);
  }
  fault.message = message;
  return fault;
}

// Both readers call this even after other faults, so that a bad name is reported along with them.
void CheckName(const JobPlan& plan, Faults& faults) {
  if (std::string fault = CheckLabelName(plan.name); !fault.empty()) faults.Say("name: " + fault);
}

// Leaves plan.printer as one of the known names or adds a fault. A request that names no printer
// is accepted only when there is exactly one it can mean; with none or several it is refused.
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

// The job's Code 39 variant: its printer's, with what the job asks for over it.
struct AskedVariant {
  // Each field is null or empty both when the job did not ask and when its value was refused; the
  // printer's own value then stays.
  const Symbology* symbology = nullptr;
  std::optional<CheckDigit> check_digit;
  std::optional<bool> full_ascii;
  std::optional<QrLevel> qr_level;
};
// A setting a request asks for, read by the setting's one reader into a
// setup of its own: `pick` takes the value out of it.
template <typename Pick>
auto SettingAsked(std::string_view key, std::string_view named, std::string_view value, Faults& faults, Pick pick)
    -> std::optional<decltype(pick(LabelSetup{}))> {
  LabelSetup setup;
  const std::string fault = ReadSetting(*FindSetting(key), named, value, setup);
  if (!fault.empty()) {
    // ReadSetting gets `named`, the client's spelling (qr_level in JSON, qr-level in a query),
    // beside the entry found under the table's key.
    faults.Say(fault);
    return std::nullopt;
  }
  return pick(setup);
}
// Null when the value was refused. ChooseVariant then treats it as not asked for, which does no
// harm because the fault added here already refuses the job.
const Symbology* SymbologyAsked(std::string_view named, std::string_view value, Faults& faults) {
  return SettingAsked("symbology", named, value, faults, [](const LabelSetup& s) { return s.symbology; })
      .value_or(nullptr);
}
std::optional<QrLevel> QrLevelAsked(std::string_view named, std::string_view value, Faults& faults) {
  return SettingAsked("qr-level", named, value, faults, [](const LabelSetup& s) { return s.qr_level; });
}
std::optional<CheckDigit> CheckDigitAsked(std::string_view named, std::string_view value, Faults& faults) {
  return SettingAsked("check-digit", named, value, faults, [](const LabelSetup& s) { return s.code39.check_digit; });
}

// The printer's symbology and variant with what the job asks for over
// them; Code 39's options asked for another symbology are refused, naming
// both (`check_digit` and `full_ascii` as the request names them).
void ChooseVariant(JobPlan& plan, const AskedVariant& asked, const JobRules& rules, std::string_view check_digit,
                   std::string_view full_ascii, std::string_view qr_level, Faults& faults) {
  // A printer that is not found gives the index printers.size(). With one setup beside each
  // printer that lies past the last setup, so a default one is used and the remaining checks can
  // still report their faults.
  const auto printer = std::find(rules.printers.begin(), rules.printers.end(), plan.printer);
  const auto index = static_cast<std::size_t>(printer - rules.printers.begin());
  LabelSetup setup = index < rules.setups.size() ? rules.setups[index] : LabelSetup{};
  // Goes in before the checks below, which compare the options with the symbology the job will
  // print in and not with the one its printer is set to.
  if (asked.symbology) setup.symbology = asked.symbology;
  const auto check = [&](std::string_view key, std::string_view value, std::string_view named) {
    const Setting& setting = *FindSetting(key);
    // Asking for a setting's unset value changes nothing, so it is accepted with any symbology.
    // The comparison is between words, which is why the callers pass the value as a word.
    if (value == setting.unset) return;
    if (std::string fault = CheckSettingSymbology(setting, named, setup); !fault.empty()) faults.Say(fault);
  };
  if (asked.check_digit) {
    check("check-digit", CheckDigitWord(*asked.check_digit), check_digit);
    setup.code39.check_digit = *asked.check_digit;
  }
  if (asked.full_ascii) {
    check("full-ascii", *asked.full_ascii ? "yes" : "no", full_ascii);
    setup.code39.full_ascii = *asked.full_ascii;
  }
  if (asked.qr_level) {
    // Any level asked for names QR: "M" too, for a job of another symbology.
    if (std::string fault = CheckSettingSymbology(*FindSetting("qr-level"), qr_level, setup); !fault.empty()) {
      faults.Say(fault);
    }
    // Stored even after a fault, as the two options above are; the plan is not used then.
    setup.qr_level = *asked.qr_level;
  }
  // Comes after the checks and the assignments: the printer's setup may still carry options that
  // belong to a symbology the job has just replaced.
  UnsetOtherSymbologies(setup);
  // ReadingSetup and LabelJobFor take these same three from the plan, so the texts are read,
  // checked and printed under one choice.
  plan.symbology = setup.symbology;
  plan.code39 = setup.code39;
  plan.qr_level = setup.qr_level;
}

// The job checked as the command line checks a run: every text against
// what its printer fits on the stock (the command line's words), and the
// total with its copies. `place` gives a text's place in the request.
void CheckJob(const JobPlan& plan, const JobRules& rules, Faults& faults,
              const std::function<RequestFault(std::size_t text)>& place) {
  const auto printer = std::find(rules.printers.begin(), rules.printers.end(), plan.printer);
  const auto index = static_cast<std::size_t>(printer - rules.printers.begin());
  // LabelJobFor lays the plan's symbology, variant and level over the printer's setup, so the
  // stock is the printer's and the reading is the job's. The job is checked from its first label.
  const LabelJob job = LabelJobFor(plan, index < rules.setups.size() ? rules.setups[index] : LabelSetup{});
  LabelJobFault fault = CheckLabelJob(job, rules.max_labels);
  switch (fault.kind) {
    case LabelJobFault::Kind::kNone: return;
    case LabelJobFault::Kind::kName: faults.Say("name: " + fault.message); return;
    case LabelJobFault::Kind::kText: {
      // `fault.text` is an index into plan.texts, which the client does not know; `place` turns it
      // into an item or a line of the request. The message goes in afterwards, as `place` fills in
      // the position only.
      RequestFault placed = place ? place(fault.text) : RequestFault{};
      placed.message = std::move(fault.message);
      faults.Add(std::move(placed));
      return;
    }
    case LabelJobFault::Kind::kTotal:
      // Total() counts the copies in: 300 texts of 4 copies each are reported as 1200 labels.
      faults.Say("the job holds " + std::to_string(plan.Total()) + " labels, more than the " +
                 std::to_string(rules.max_labels) + " this server takes in one job");
      return;
  }
}

// A whole number from 1 to `most` in a JSON member.
std::optional<std::uint64_t> Count(const json& value, std::string_view what, std::uint64_t most, Faults& faults) {
  // Refuses 0, negatives, fractions and strings alike, and 1.0 too, which the JSON library holds
  // as a floating-point number. An unsigned number beyond the signed range turns negative in the
  // first comparison and is refused there.
  if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::uint64_t>() > most) {
    faults.Say(std::string(what) + ": a whole number from 1 to " + std::to_string(most));
    return std::nullopt;
  }
  return value.get<std::uint64_t>();
}

// Converts nothing: a number given for "name" is a fault. The series reader writes its JSON
// numbers out as text itself and calls this for the other types.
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
  // The limit here is on the numbers alone. Copies are counted later by CheckJob, so with a limit
  // of 1000 a series of 1000 numbers passes here and is refused there if each is to print twice.
  CountedSeries series = CountSeries(from_text, to_text, rules.max_labels, plan.code39);
  switch (series.fault) {
    case CountedSeries::Fault::kNone: break;
    case CountedSeries::Fault::kTooLong:
      faults.Say("series: " + ShowText(from_text) + " is written with more than the " +
                 std::to_string(kMaxLabelText) + " characters a label holds");
      return;
    case CountedSeries::Fault::kNeverEnds:
      faults.Say("series: never ends: from " + series.stuck_at + " on, adding 1 no longer changes the number");
      return;
    case CountedSeries::Fault::kTooMany:
      faults.Say("series: holds more than the " + std::to_string(rules.max_labels) +
                 " labels this server takes in one job");
      return;
  }
  // Each faulty case has returned by now, leaving plan.texts empty.
  plan.texts = std::move(series.texts);
}

// A series of whole numbers written by a format (or plainly, with a step
// alone), counted exactly in steps of `step`, as the command line's
// --format and --step count it.
void PlanFormattedSeries(std::string_view from_text, std::string_view to_text,
                         const std::optional<std::string>& format_given, std::int64_t step, const JobRules& rules,
                         JobPlan& plan, Faults& faults) {
  const std::string format_text = format_given.value_or("%d");
  std::string fault;
  const std::optional<SeriesFormat> format = ReadSeriesFormat(format_text, fault);
  if (!format) {
    faults.Say("series.format: " + fault);
    return;
  }
  const std::optional<std::int64_t> from = ReadWholeNumber(from_text);
  const std::optional<std::int64_t> to = ReadWholeNumber(to_text);
  if (!from || !to) {
    // Shows one culprit only: `from` when both are wrong.
    faults.Say("series: with a format or a step it counts whole numbers of up to 18 digits; " +
               ShowText(!from ? from_text : to_text) + " is not one");
    return;
  }
  // The texts go into the plan before the fault is looked at; a fault refuses the job, so what
  // they hold then does not matter.
  plan.texts = FormattedSeries(*format, format_text, *from, *to, step, rules.max_labels, ReadingSetup(plan), fault);
  if (!fault.empty()) faults.Say("series: " + fault);
}

// Fills plan.texts and `items` in step: items[i] is the 1-based place in the request of
// plan.texts[i]. A refused entry is left out of both but still counted, so with ["A", 5, "B"] the
// texts are A and B, the items 1 and 3, and the fault names item 2. The plan's symbology and
// variant must be settled before the call.
void ReadTexts(const json& texts, JobPlan& plan, Faults& faults, std::vector<std::uint64_t>& items) {
  if (!texts.is_array() || texts.empty()) {
    faults.Say("texts: a list of one text or more");
    return;
  }
  std::uint64_t item = 0;
  for (const json& entry : texts) {
    ++item;
    if (!entry.is_string()) {
      faults.Add({item, std::nullopt, std::nullopt, "a text is a string"});
      // Goes on to the next entry, so that one answer names the bad texts together, up to
      // kMostFaults.
      continue;
    }
    const std::string text = entry.get<std::string>();
    if (text.empty()) {
      faults.Add({item, std::nullopt, std::nullopt, "the text is empty"});
      continue;
    }
    // A JSON string can hold a line end, which a line of a list file cannot, so it is refused
    // before the text is read as such a line.
    if (text.find_first_of("\r\n") != std::string::npos) {
      faults.Add({item, std::nullopt, std::nullopt, "a text holds no line end"});
      continue;
    }
    TextCheck check = CheckText(text, ReadingSetup(plan));
    if (!check.fault.empty()) {
      faults.Add({item, std::nullopt, check.column ? std::optional(check.column) : std::nullopt, check.fault});
      continue;
    }
    plan.texts.push_back(std::move(check.text));
    items.push_back(item);
  }
}

}  // namespace

// Works in two turns. The loop over the members notes the simple values and which kind of content
// there is; the content itself is read after the printer and the variant are settled. It cannot be
// read inside the loop, because the library hands the members over sorted by key, with "series"
// and its like possibly ahead of "symbology".
JobRequest ReadJsonJob(std::string_view body, const JobRules& rules) {
  JobRequest request;
  Faults faults{request.faults};
  // With these arguments the parser throws nothing and returns a discarded value for a body that
  // is not JSON.
  const json document = json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    faults.Say("the body is not a JSON object");
    return request;
  }
  JobPlan& plan = request.plan;
  int contents = 0;
  bool printer_given = false;
  AskedVariant asked;
  std::vector<std::uint64_t> items;  // of each text in "texts"
  for (const auto& [key, value] : document.items()) {
    if (key == "printer") {
      if (auto text = Text(value, "printer", faults)) plan.printer = *text;
      // Set even when the value is not a string: a request that names its printer wrongly must not
      // fall back to the only one there is.
      printer_given = true;
    } else if (key == "name") {
      if (auto text = Text(value, "name", faults)) plan.name = *text;
    } else if (key == "copies") {
      if (auto copies = Count(value, "copies", kMostCopies, faults)) plan.copies = *copies;
    } else if (key == "texts") {
      ++contents;
      // If a second content follows, its kind replaces this one, but `contents` is then no longer
      // 1 and the request is refused below.
      plan.kind = JobKind::kTexts;
    } else if (key == "series") {
      ++contents;
      plan.kind = JobKind::kSeries;
    } else if (key == "test_pattern") {
      ++contents;
      plan.kind = JobKind::kTestPattern;
    } else if (key == "symbology") {
      // A value that is not a string is passed on as its JSON text, so 5 arrives as "5" and is
      // judged by the setting's reader like any other word.
      asked.symbology = SymbologyAsked(key, value.is_string() ? value.get<std::string>() : value.dump(), faults);
    } else if (key == "qr_level") {
      asked.qr_level = QrLevelAsked(key, value.is_string() ? value.get<std::string>() : value.dump(), faults);
    } else if (key == "check_digit") {
      asked.check_digit = CheckDigitAsked(key, value.is_string() ? value.get<std::string>() : value.dump(), faults);
    } else if (key == "full_ascii") {
      // Stricter than the query's full-ascii: a quoted "yes" is a fault here.
      if (value.is_boolean()) {
        asked.full_ascii = value.get<bool>();
      } else {
        faults.Say("full_ascii: true or false");
      }
    } else {
      faults.Say("'" + ShowText(key) + "' is not a member of a job");
    }
  }
  // Without exactly one content there is no telling what to read, so this ends at once, with the
  // printer, the variant and the name unchecked.
  if (contents != 1) {
    faults.Say("a job holds exactly one of texts, series and test_pattern");
    return request;
  }
  // The texts are checked in the variant of the printer they print on.
  CheckPrinter(plan, printer_given, rules, faults);
  ChooseVariant(plan, asked, rules, "check_digit", "full_ascii", "qr_level", faults);
  if (plan.kind == JobKind::kTexts) {
    // Indexing a const document requires the key to exist. kTexts is also the default kind, so it
    // is `contents` being 1 that proves "texts" was met; the same holds for the two other kinds
    // below.
    ReadTexts(document["texts"], plan, faults, items);
  } else if (plan.kind == JobKind::kSeries) {
    const json& series = document["series"];
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> format;
    std::optional<std::int64_t> step;
    if (!series.is_object()) {
      faults.Say("series: an object with from and to");
    } else {
      for (const auto& [key, value] : series.items()) {
        if (key == "step") {
          // Read as the command line reads --step, from the number as given:
          // 2^64 - 1 is not -1.
          const std::optional<std::int64_t> number =
              value.is_number_integer() ? ReadWholeNumber(value.dump()) : std::nullopt;
          // A step of 0 would never move towards the end. Negative steps are let through.
          if (!number || *number == 0) {
            faults.Say("series.step: a whole number other than 0 of up to 18 digits, not " +
                       ShowText(value.dump()));
          } else {
            step = *number;
          }
          continue;
        }
        // Numbers as JSON numbers or as the text a user types.
        const std::optional<std::string> text =
            value.is_number() ? std::optional(value.dump()) : Text(value, "series." + key, faults);
        // A JSON number is taken as the library writes it, so 1.50 becomes the text "1.5"; to keep
        // the last zero a client has to send a string.
        if (key == "from") {
          from = text;
        } else if (key == "to") {
          to = text;
        } else if (key == "format") {
          format = text;
        } else {
          faults.Say("'series." + ShowText(key) + "' is not a member of a series");
        }
      }
      if (!from || !to) faults.Say("series: from and to are both needed");
    }
    // Waits for a list without faults, as a refused step or variant would otherwise count the
    // wrong series and add faults that only follow from the first.
    if (from && to && faults.list.empty()) {
      if (format || step) {
        // Either of the two asks for the exact count in whole numbers; a format alone counts in
        // steps of 1.
        PlanFormattedSeries(*from, *to, format, step.value_or(1), rules, plan, faults);
      } else {
        PlanSeries(*from, *to, rules, plan, faults);
      }
    }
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
  if (faults.list.empty()) {
    CheckJob(plan, rules, faults, [&](std::size_t text) {
      RequestFault fault;
      // `items` is filled only for a job of texts; a fault in a series goes out without a place,
      // since its texts do not stand in the request.
      if (text < items.size()) fault.item = items[text];
      return fault;
    });
  }
  return request;
}

namespace {

// A switch given as a query parameter: "full-ascii", "full-ascii=yes" or
// "=no"; nothing for another value.
std::optional<bool> Switch(std::string_view value) {
  // Takes true, 1, false and 0 as well. Only `tab` and `header` are read here; full-ascii goes
  // through its setting's own reader.
  if (value.empty() || value == "yes" || value == "true" || value == "1") return true;
  if (value == "no" || value == "false" || value == "0") return false;
  return std::nullopt;
}

// The lines of a text body read by the command line's list reader (LF or
// CR LF, empty ones skipped), every fault found; `lines` says where each
// text stands.
void ReadLines(std::string_view body, const JobRules& rules, JobPlan& plan, Faults& faults,
               std::vector<std::size_t>& lines) {
  LabelListResult list = ReadLabelList(body, "body", rules.max_labels, ReadingSetup(plan), kMostFaults);
  // This reader gives line and column as numbers, so nothing has to be picked out of the message
  // as PlacedFault does for a delimited body.
  for (LabelListResult::Fault& fault : list.faults) faults.Add({std::nullopt, fault.line, fault.column, std::move(fault.what)});
  plan.texts = std::move(list.texts);
  // lines[i] is where plan.texts[i] stood in the body, empty lines counted out of the texts but
  // not out of the place.
  lines = std::move(list.lines);
}

// A delimited body read as the command line's --csv reads a file: the
// first fault, with its place; a copies column prints each row's text as
// often as it says, in a row.
void ReadDelimited(std::string_view body, const CsvLayout& layout, const JobRules& rules, JobPlan& plan,
                   Faults& faults) {
  // Given both to the reader and to PlacedFault, which strips it from the message again; if the
  // two differed, the place would stay inside the words.
  constexpr std::string_view kBodyName = "body";
  LabelListResult list = ReadCsvList(body, kBodyName, layout, rules.max_labels, ReadingSetup(plan));
  if (!list.error.empty()) {
    faults.Add(PlacedFault(list.error, kBodyName));
    return;
  }
  // Without a copies column each text is kept once and the plan's own `copies` applies to them
  // all.
  if (list.copies.empty()) {
    plan.texts = std::move(list.texts);
    return;
  }
  std::uint64_t total = 0;
  for (const std::uint64_t copies : list.copies) total += copies;
  if (total > rules.max_labels) return;  // the total's check says so
  // Copies are written out as repeated texts: a row A with 2 and a row B with 1 become A, A, B.
  for (std::size_t i = 0; i < list.texts.size(); ++i) plan.texts.insert(plan.texts.end(), list.copies[i], list.texts[i]);
}

}  // namespace

// Reads the parameters first and the body only if they, the printer and the variant gave no fault,
// since a wrong delimiter or symbology would find faults in lines that are right.
JobRequest ReadTextJob(std::string_view body, const std::map<std::string, std::string>& query,
                       const JobRules& rules, TextBody kind) {
  JobRequest request;
  Faults faults{request.faults};
  JobPlan& plan = request.plan;
  plan.kind = JobKind::kTexts;
  bool printer_given = false;
  CsvLayout layout;
  bool copies_given = false;
  AskedVariant asked;
  for (const auto& [key, value] : query) {
    const bool csv_only =
        key == "delimiter" || key == "tab" || key == "header" || key == "column" || key == "copies-column";
    // Refused by name before its value is looked at, so that a plain body does not silently ignore
    // it.
    if (csv_only && kind != TextBody::kCsv) {
      faults.Say(key + ": for a text/csv body");
    } else if (key == "printer") {
      plan.printer = value;
      printer_given = true;
    } else if (key == "name") {
      plan.name = value;
    } else if (key == "copies") {
      std::uint64_t copies = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), copies);
      // The number must fill the whole value: "3x" is refused like "0", and so is "+3", as
      // from_chars takes no plus sign.
      if (error != std::errc() || end != value.data() + value.size() || copies < 1 || copies > kMostCopies) {
        faults.Say("copies: a whole number from 1 to " + std::to_string(kMostCopies));
      } else {
        plan.copies = copies;
        copies_given = true;
      }
    } else if (key == "symbology") {
      asked.symbology = SymbologyAsked(key, value, faults);
    } else if (key == "qr-level") {
      asked.qr_level = QrLevelAsked(key, value, faults);
    } else if (key == "check-digit") {
      asked.check_digit = CheckDigitAsked(key, value, faults);
    } else if (key == "full-ascii") {
      // As a switch, "full-ascii" alone is yes; its values are the setting's.
      LabelSetup setup;
      const std::string fault = ReadSetting(*FindSetting(key), key, value.empty() ? "yes" : value, setup);
      if (!fault.empty()) faults.Say(fault);
      if (fault.empty()) asked.full_ascii = setup.code39.full_ascii;
    } else if (key == "tab" || key == "header") {
      const std::optional<bool> on = Switch(value);
      if (!on) faults.Say(key + ": yes or no");
      // The map gives its keys in sorted order, so `tab` comes after `delimiter` and wins when
      // both are sent; tab=no changes nothing.
      if (key == "tab" && on.value_or(false)) layout.delimiter = '\t';
      if (key == "header") layout.header = on.value_or(false);
    } else if (key == "delimiter") {
      // The size counts bytes, so a character that UTF-8 writes in two or more is refused as well.
      if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n") {
        faults.Say("delimiter: one character other than a quote or a line end");
      } else {
        layout.delimiter = value[0];
      }
    } else if (key == "column" || key == "copies-column") {
      const std::optional<CsvColumn> column = ReadCsvColumn(value);
      if (!column) {
        faults.Say(key + ": a column number from 1 or a header name");
        continue;
      }
      // Number 0 marks a column given by its name, and a name can only be found in a header row,
      // so asking for one turns the header on.
      if (column->number == 0) layout.header = true;
      (key == "column" ? layout.text : layout.copies.emplace()) = *column;
    } else {
      faults.Say("'" + ShowText(key) + "' is not a parameter of a job");
    }
  }
  // Both say how often a text prints, and the column's counts end up as repeated texts, which
  // `copies` would multiply once more.
  if (copies_given && layout.copies) faults.Say("copies and copies-column cannot be given together");
  CheckPrinter(plan, printer_given, rules, faults);
  ChooseVariant(plan, asked, rules, "check-digit", "full-ascii", "qr-level", faults);
  std::vector<std::size_t> lines;  // of each text of a text/plain body
  if (faults.list.empty()) {
    if (kind == TextBody::kCsv) {
      ReadDelimited(body, layout, rules, plan, faults);
    } else {
      ReadLines(body, rules, plan, faults, lines);
    }
  }
  // Said only when there is no other fault: after one, the body may not have been read at all.
  if (plan.texts.empty() && faults.list.empty()) faults.Say("the body holds no labels");
  CheckName(plan, faults);
  if (faults.list.empty()) {
    CheckJob(plan, rules, faults, [&](std::size_t text) {
      RequestFault fault;
      // `lines` is filled for a text/plain body only; for a delimited one it is empty and the
      // fault carries no line.
      if (text < lines.size()) fault.line = lines[text];
      return fault;
    });
  }
  return request;
}

}  // namespace sw
