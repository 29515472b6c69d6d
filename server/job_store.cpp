/*
 * Keeps each job as a JSON file that Save writes once and a text log that the Mark methods only
 * append to, both named by the job's id. Load rebuilds jobs by parsing the JSON with ReadJob and
 * replaying the log with ReadLog, so progress is worked out from the log's lines and not stored as
 * a number. A job printed to its last label gets no end line; its count alone shows that it is
 * done. The store holds no lock and no state beyond its directory reference.
 */
#include "server/job_store.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {
namespace {

using nlohmann::json;

constexpr std::string_view kJobSuffix = ".job";
constexpr std::string_view kLogSuffix = ".log";
// What StateDirectory::WriteFile writes before it renames.
constexpr std::string_view kUnfinishedSuffix = ".job.new";
// Log lines: one per label printed, and how a job ended early.
constexpr std::string_view kPrintedLine = "printed\n";
// These words are the on-disk format that ReadLog matches; changing one makes logs already written
// read differently.
constexpr std::string_view kCancelledLine = "cancelled";
constexpr std::string_view kGivenUpLine = "given-up";
constexpr std::string_view kPrintedToLine = "printed-to ";

std::string JobFile(std::uint64_t id) { return std::to_string(id) + std::string(kJobSuffix); }
std::string LogFile(std::uint64_t id) { return std::to_string(id) + std::string(kLogSuffix); }

// ReadJob compares against these same words, and it also takes an unknown word as texts.
std::string_view KindName(JobKind kind) {
  switch (kind) {
    case JobKind::kTexts: return "texts";
    case JobKind::kSeries: return "series";
    case JobKind::kTestPattern: return "test_pattern";
  }
  return "texts";
}

// Null stands for bytes that are no usable job: not JSON, not an object, a required member missing
// or one of the wrong type. Members read with value() may be absent and then get a default.
std::shared_ptr<Job> ReadJob(const std::string& bytes) {
  const json document = json::parse(bytes, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return nullptr;
  try {
    auto job = std::make_shared<Job>();
    job->id = document.at("id").get<std::uint64_t>();
    job->client = document.value("client", "");
    JobPlan& plan = job->plan;
    plan.printer = document.at("printer").get<std::string>();
    plan.name = document.at("name").get<std::string>();
    const std::string kind = document.at("kind").get<std::string>();
    plan.kind = kind == "series" ? JobKind::kSeries : kind == "test_pattern" ? JobKind::kTestPattern : JobKind::kTexts;
    plan.texts = document.at("texts").get<std::vector<std::string>>();
    // A stored 0 is raised to 1, so a job has at least one copy of its texts.
    plan.copies = std::max<std::uint64_t>(1, document.at("copies").get<std::uint64_t>());
    plan.passes = document.at("passes").get<std::uint64_t>();
    plan.code39.check_digit = ParseCheckDigit(document.value("check_digit", "none")).value_or(CheckDigit::kNone);
    plan.code39.full_ascii = document.value("full_ascii", false);
    // The total is not in the file; it follows from the plan, and ReadLog needs it next.
    job->total = plan.Total();
    return job;
  } catch (const json::exception&) {
    return nullptr;
  }
}

// Applies a job's log: labels printed, and how it ended if it did.
void ReadLog(std::string_view log, Job& job) {
  JobProgress progress;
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
        // Only ever lowers the count: five printed lines and then "printed-to 3" leave 3, while
        // "printed-to 9" would leave 5.
        progress.printed = std::min(progress.printed, printed);
      }
    } else if (line == kCancelledLine) {
      progress.state = JobState::kCancelled;
    } else if (line.starts_with(kGivenUpLine)) {
      progress.state = JobState::kGivenUp;
      // Skips the word and the space after it. Without a reason the line is 8 characters long and
      // 9 would be past its end, where substr throws; min gives 8 and so an empty reason.
      progress.reason = std::string(line.substr(std::min(line.size(), kGivenUpLine.size() + 1)));
    }
  }
  // More printed lines than labels count as the total, so the job is never resumed past its end.
  progress.printed = std::min(progress.printed, job.total);
  if (progress.state == JobState::kQueued && progress.printed == job.total) progress.state = JobState::kPrinted;
  job.SetProgress(progress);
}

}  // namespace

std::vector<std::shared_ptr<Job>> JobStore::Load() {
  // A job written only in part was never answered: it is no job.
  for (const std::string& name : directory_.List(kUnfinishedSuffix)) directory_.Remove(name);
  std::vector<std::shared_ptr<Job>> jobs;
  for (const std::string& name : directory_.List(kJobSuffix)) {
    std::string bytes;
    if (!directory_.ReadFile(name, bytes)) continue;
    std::shared_ptr<Job> job = ReadJob(bytes);
    // Later writes and removals find files by id, so a file named 7.job has to hold id 7 to be
    // loaded.
    if (job == nullptr || name != JobFile(job->id)) continue;
    std::string log;
    // The result is not checked: a job accepted but not yet begun has no log, and an empty one
    // means nothing printed.
    directory_.ReadFile(LogFile(job->id), log);
    ReadLog(log, *job);
    jobs.push_back(std::move(job));
  }
  // By number and not by file name, which as text would put 10.job before 9.job.
  std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
  return jobs;
}

StateWrite JobStore::Save(const Job& job) {
  const JobPlan& plan = job.plan;
  // Pairs that each start with a string make the library build an object and not an array. Members
  // that ReadJob fetches with at() must all be written here.
  const json document = {
      {"id", job.id},         {"printer", plan.printer}, {"name", plan.name}, {"kind", KindName(plan.kind)},
      {"texts", plan.texts},  {"copies", plan.copies},   {"passes", plan.passes},
      {"client", job.client}, {"check_digit", CheckDigitWord(plan.code39.check_digit)},
      {"full_ascii", plan.code39.full_ascii},
  };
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

void JobStore::Remove(const Job& job) {
  // The job file goes first: a log left alone is not loaded, but a job left without its log would
  // load as unprinted and print again.
  directory_.Remove(JobFile(job.id));
  directory_.Remove(LogFile(job.id));
}

}  // namespace sw
