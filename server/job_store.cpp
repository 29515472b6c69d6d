#include "server/job_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "system/outside_text.h"

namespace sw {
namespace {

using nlohmann::json;

constexpr std::string_view kJobSuffix = ".job";
constexpr std::string_view kLogSuffix = ".log";
constexpr std::string_view kInFlightSuffix = ".sent";
// What StateDirectory::WriteFile writes before it renames.
constexpr std::string_view kUnfinishedSuffix = ".job.new";
// The next id to give, in decimal.
constexpr std::string_view kCounterFile = "next-id";
// Log lines: one per label printed, and how a job ended early.
constexpr std::string_view kPrintedLine = "printed\n";
constexpr std::string_view kCancelledLine = "cancelled";
constexpr std::string_view kGivenUpLine = "given-up";
constexpr std::string_view kPrintedToLine = "printed-to ";
// "owed FIRST COUNT": labels in doubt to print again; "owed-printed": the
// first of them printed again whole.
constexpr std::string_view kOwedLine = "owed ";
constexpr std::string_view kOwedPrintedLine = "owed-printed\n";

std::string JobFile(std::uint64_t id) { return std::to_string(id) + std::string(kJobSuffix); }
std::string LogFile(std::uint64_t id) { return std::to_string(id) + std::string(kLogSuffix); }
std::string InFlightFile(std::uint64_t id) { return std::to_string(id) + std::string(kInFlightSuffix); }

// ReadJob compares against these same words, and it also takes an unknown word as texts.
std::string_view KindName(JobKind kind) {
  switch (kind) {
    case JobKind::kTexts: return "texts";
    case JobKind::kSeries: return "series";
    case JobKind::kTestPattern: return "test_pattern";
  }
  return "texts";
}

// The id a state file is named for ("12.job", "12.log", "12.job.new"):
// its leading digits, when a dot follows them.
std::optional<std::uint64_t> IdOfName(std::string_view name) {
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '.') {
    return std::nullopt;
  }
  return id;
}

// A job read from its file; `fault` says why there is none.
std::shared_ptr<Job> ReadJob(const std::string& bytes, std::string& fault) {
  if (bytes.empty()) {
    fault = "empty";
    return nullptr;
  }
  const json document = json::parse(bytes, nullptr, false);
  if (document.is_discarded()) {
    fault = "not a whole job (cut short or garbled)";
    return nullptr;
  }
  if (!document.is_object()) {
    fault = "not a job (" + std::string(document.type_name()) + ")";
    return nullptr;
  }
  // The key being read, to name it when it is missing or of a wrong type.
  std::string key;
  const auto at = [&](const char* name) -> const json& {
    key = name;
    return document.at(name);
  };
  try {
    auto job = std::make_shared<Job>();
    job->id = at("id").get<std::uint64_t>();
    key = "client";
    job->client = document.value("client", "");
    JobPlan& plan = job->plan;
    plan.printer = at("printer").get<std::string>();
    plan.name = at("name").get<std::string>();
    const std::string kind = at("kind").get<std::string>();
    if (kind != "texts" && kind != "series" && kind != "test_pattern") {
      fault = "an unknown kind of job: " + ShowText(kind);
      return nullptr;
    }
    plan.kind = kind == "series" ? JobKind::kSeries : kind == "test_pattern" ? JobKind::kTestPattern : JobKind::kTexts;
    plan.texts = at("texts").get<std::vector<std::string>>();
    plan.copies = std::max<std::uint64_t>(1, at("copies").get<std::uint64_t>());
    plan.passes = at("passes").get<std::uint64_t>();
    key = "check_digit";
    plan.code39.check_digit = ParseCheckDigit(document.value("check_digit", "none")).value_or(CheckDigit::kNone);
    key = "full_ascii";
    plan.code39.full_ascii = document.value("full_ascii", false);
    // A job stored before symbologies were chosen is Code 39's.
    key = "symbology";
    const Symbology* symbology = SymbologyNamed(document.value("symbology", std::string(NameOf(DefaultSymbology()))));
    if (symbology == nullptr) {
      fault = "a symbology this program does not know";
      return nullptr;
    }
    plan.symbology = symbology;
    key = "qr_level";
    plan.qr_level = ParseQrLevel(document.value("qr_level", std::string(1, QrLevelLetter(kDefaultQrLevel))))
                        .value_or(kDefaultQrLevel);
    if (plan.kind != JobKind::kTestPattern && plan.texts.empty()) {
      fault = "a job without texts";
      return nullptr;
    }
    job->total = plan.Total();
    return job;
  } catch (const json::out_of_range&) {
    fault = "not a job: no " + key;
  } catch (const json::exception&) {
    fault = "not a job: " + key + " of the wrong type";
  }
  return nullptr;
}

// Applies a job's log: labels printed, and how it ended if it did.
void ReadLog(std::string_view log, Job& job) {
  JobProgress progress;
  std::optional<LabelsOwed> owed;
  while (!log.empty()) {
    const std::size_t end = log.find('\n');
    // A line cut short by a crash is no line.
    if (end == std::string_view::npos) break;
    const std::string_view line = log.substr(0, end);
    log.remove_prefix(end + 1);
    if (line == kPrintedLine.substr(0, kPrintedLine.size() - 1)) {
      ++progress.printed;
    } else if (line.starts_with(kPrintedToLine)) {
      std::uint64_t printed = 0;
      const std::string_view number = line.substr(kPrintedToLine.size());
      if (std::from_chars(number.data(), number.data() + number.size(), printed).ec == std::errc()) {
        progress.printed = std::min(progress.printed, printed);
      }
    } else if (line.starts_with(kOwedLine)) {
      const std::string_view numbers = line.substr(kOwedLine.size());
      const char* const numbers_end = numbers.data() + numbers.size();
      LabelsOwed read;
      const auto [space, error] = std::from_chars(numbers.data(), numbers_end, read.first);
      if (error == std::errc() && space != numbers_end && *space == ' ' &&
          std::from_chars(space + 1, numbers_end, read.count).ec == std::errc()) {
        owed = read;
      }
    } else if (line == kOwedPrintedLine.substr(0, kOwedPrintedLine.size() - 1)) {
      if (owed && owed->count > 0) {
        ++owed->first;
        --owed->count;
      }
    } else if (line == kCancelledLine) {
      progress.state = JobState::kCancelled;
    } else if (line.starts_with(kGivenUpLine)) {
      progress.state = JobState::kGivenUp;
      progress.reason = std::string(line.substr(std::min(line.size(), kGivenUpLine.size() + 1)));
    }
  }
  progress.printed = std::min(progress.printed, job.total);
  // Owed labels the log counted before they printed again: they count not
  // printed, and the job is not done until they are.
  job.owed.reset();
  if (owed && owed->count > 0 && progress.state == JobState::kQueued && owed->first + owed->count <= progress.printed) {
    job.owed = LabelsOwed{.first = owed->first, .count = owed->count, .after = progress.printed};
    progress.printed -= owed->count;
  } else if (progress.state == JobState::kQueued && progress.printed == job.total) {
    progress.state = JobState::kPrinted;
  }
  job.SetProgress(progress);
}

}  // namespace

std::string RowInFlightRecord(const RowInFlight& row) {
  // Three numbers of 20 digits: every record replaces the one before whole.
  char record[72];
  std::snprintf(record, sizeof record, "%020llu %020llu %020llu\n", static_cast<unsigned long long>(row.start),
                static_cast<unsigned long long>(row.row), static_cast<unsigned long long>(row.bytes));
  return record;
}

std::optional<RowInFlight> ReadRowInFlight(std::string_view record) {
  RowInFlight row;
  std::uint64_t* const numbers[] = {&row.start, &row.row, &row.bytes};
  const char* at = record.data();
  const char* const end = record.data() + record.size();
  for (std::uint64_t* number : numbers) {
    const auto [next, error] = std::from_chars(at, end, *number);
    if (error != std::errc() || next == end || (*next != ' ' && *next != '\n')) return std::nullopt;
    at = next + 1;
  }
  if (row.row < row.start) return std::nullopt;
  return row;
}

StoredJobs JobStore::Load() {
  StoredJobs stored;
  // No id any file is named for is given again: not a log left behind,
  // nor a damaged job's, nor one the counter gave to a job removed since.
  for (std::string_view folder : {std::string_view(), kDamagedFolder}) {
    for (const std::string& name : directory_.List({}, folder)) {
      if (const std::optional<std::uint64_t> id = IdOfName(name); id && *id < UINT64_MAX) {
        stored.next_id = std::max(stored.next_id, *id + 1);
      }
    }
  }
  std::string counter;
  if (directory_.ReadFile(kCounterFile, counter)) {
    std::uint64_t next = 0;
    if (std::from_chars(counter.data(), counter.data() + counter.size(), next).ec == std::errc()) {
      stored.next_id = std::max(stored.next_id, next);
    }
  }
  // A job written only in part was never answered: it is no job.
  for (const std::string& name : directory_.List(kUnfinishedSuffix)) directory_.Remove(name);
  for (const std::string& name : directory_.List(kJobSuffix)) {
    std::string bytes;
    std::string fault = directory_.ReadOwnFile(name, bytes);
    std::shared_ptr<Job> job;
    if (fault.empty()) job = ReadJob(bytes, fault);
    if (job != nullptr && job->id < UINT64_MAX) stored.next_id = std::max(stored.next_id, job->id + 1);
    if (job != nullptr && name != JobFile(job->id)) {
      fault = "holds job " + std::to_string(job->id) + ", not the job its name says";
      job = nullptr;
    }
    if (job == nullptr) {
      DamagedJobFile damaged{name, fault, directory_.MoveInto(name, kDamagedFolder)};
      // Its log goes with it, so that the two are read together.
      if (const std::optional<std::uint64_t> id = IdOfName(name); id && damaged.moved.empty()) {
        std::string log;
        if (directory_.ReadFile(LogFile(*id), log)) directory_.MoveInto(LogFile(*id), kDamagedFolder);
        if (directory_.ReadFile(InFlightFile(*id), log)) directory_.MoveInto(InFlightFile(*id), kDamagedFolder);
      }
      stored.damaged.push_back(std::move(damaged));
      continue;
    }
    std::string log;
    directory_.ReadFile(LogFile(job->id), log);
    ReadLog(log, *job);
    // A row cut by a kill: the first one the log does not have whole.
    std::string in_flight;
    if (directory_.ReadFile(InFlightFile(job->id), in_flight)) {
      const std::optional<RowInFlight> row = ReadRowInFlight(in_flight);
      const JobProgress progress = job->Progress();
      if (row && row->bytes > 0 && progress.state == JobState::kQueued && row->row == progress.printed &&
          !job->owed) {
        job->cut_row = row;
      }
    }
    stored.jobs.push_back(std::move(job));
  }
  std::sort(stored.jobs.begin(), stored.jobs.end(),
            [](const auto& a, const auto& b) { return a->id < b->id; });
  return stored;
}

StateWrite JobStore::Save(const Job& job) {
  const JobPlan& plan = job.plan;
  const json document = {
      {"id", job.id},         {"printer", plan.printer}, {"name", plan.name}, {"kind", KindName(plan.kind)},
      {"texts", plan.texts},  {"copies", plan.copies},   {"passes", plan.passes},
      {"client", job.client}, {"check_digit", CheckDigitWord(plan.code39.check_digit)},
      {"full_ascii", plan.code39.full_ascii}, {"symbology", NameOf(*plan.symbology)},
      {"qr_level", std::string(1, QrLevelLetter(plan.qr_level))},
  };
  // The counter reaches the disk before the job: a job file removed later
  // (finished and forgotten, or deleted by hand) leaves its id used.
  // Always 20 digits, so that each value replaces the one before whole.
  char counter[24];
  std::snprintf(counter, sizeof counter, "%020llu\n", static_cast<unsigned long long>(job.id + 1));
  if (const StateWrite counted = directory_.Overwrite(kCounterFile, counter); counted != StateWrite::kWritten) {
    return counted;
  }
  // A new job's log is its own, whatever a file of that name held.
  directory_.Remove(LogFile(job.id));
  directory_.Remove(InFlightFile(job.id));
  return directory_.WriteFile(JobFile(job.id), document.dump() + "\n");
}

StateWrite JobStore::MarkPrinted(const Job& job, std::uint64_t labels) {
  std::string lines;
  // A row of three labels becomes three lines in one append; if a crash cuts it short, ReadLog
  // still counts the lines that are complete.
  for (std::uint64_t i = 0; i < labels; ++i) lines += kPrintedLine;
  return directory_.Append(LogFile(job.id), lines);
}

StateWrite JobStore::MarkPrintedTo(const Job& job, std::uint64_t printed) {
  return directory_.Append(LogFile(job.id), std::string(kPrintedToLine) + std::to_string(printed) + "\n");
}

StateWrite JobStore::MarkOwed(const Job& job, std::uint64_t first, std::uint64_t count) {
  return directory_.Append(LogFile(job.id),
                           std::string(kOwedLine) + std::to_string(first) + " " + std::to_string(count) + "\n");
}

StateWrite JobStore::MarkOwedPrinted(const Job& job, std::uint64_t labels) {
  std::string lines;
  for (std::uint64_t i = 0; i < labels; ++i) lines += kOwedPrintedLine;
  return directory_.Append(LogFile(job.id), lines);
}

StateWrite JobStore::MarkEnded(const Job& job, JobState state, const std::string& reason) {
  // Any state but kCancelled is written as given up, and a reason is kept for kGivenUp alone.
  std::string line(state == JobState::kCancelled ? kCancelledLine : kGivenUpLine);
  if (state == JobState::kGivenUp && !reason.empty()) {
    line += ' ';
    // One line, whatever the port said.
    for (const char c : reason) line += c == '\n' || c == '\r' ? ' ' : c;
  }
  return directory_.Append(LogFile(job.id), line + "\n");
}

std::string JobStore::InFlightPath(const Job& job) const {
  return directory_.Path() + "/" + InFlightFile(job.id);
}

void JobStore::Remove(const Job& job) {
  directory_.Remove(JobFile(job.id));
  directory_.Remove(LogFile(job.id));
  directory_.Remove(InFlightFile(job.id));
}

}  // namespace sw
