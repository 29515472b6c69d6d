#pragma once
// A job the server accepted: what it prints, kept in the state directory
// from the moment it is accepted, and how far it has come.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/label_job.h"
#include "label/code39_options.h"
#include "label/qr_code.h"
#include "label/symbology.h"
#include "label/label_setup.h"

namespace sw {

enum class JobKind { kTexts, kSeries, kTestPattern };

enum class JobState { kQueued, kPrinting, kWaiting, kPrinted, kGivenUp, kCancelled };

// "queued", "printing", "waiting", "printed", "given-up", "cancelled".
std::string_view JobStateName(JobState state);
constexpr bool IsFinished(JobState state) {
  return state == JobState::kPrinted || state == JobState::kGivenUp || state == JobState::kCancelled;
}

// What a job prints, as the client asked for it and the checks made it.
struct JobPlan {
  std::string printer;
  std::string name;  // the label name on top of every label
  JobKind kind = JobKind::kTexts;
  // kTexts and kSeries: the texts in order; each printed `copies` times in a row.
  std::vector<std::string> texts;
  std::uint64_t copies = 1;
  // kTestPattern: how many patterns.
  std::uint64_t passes = 1;
  // The Code 39 variant and the symbology the texts were checked for and
  // print in.
  Code39Options code39;
  const Symbology* symbology = &DefaultSymbology();
  // A QR code's error-correction level.
  QrLevel qr_level = kDefaultQrLevel;

  std::uint64_t Total() const { return kind == JobKind::kTestPattern ? passes : texts.size() * copies; }
  // The text of label `i` (0-based).
  std::string_view Text(std::uint64_t i) const {
    return kind == JobKind::kTestPattern ? std::string_view() : std::string_view(texts[i / copies]);
  }
};

// The label job a plan prints on a printer laid out by `setup` (in the
// plan's own Code 39 variant), from label `first` on.
LabelJob LabelJobFor(const JobPlan& plan, const LabelSetup& setup, std::uint64_t first = 0);

// Where a job stands, as the API shows it.
struct JobProgress {
  JobState state = JobState::kQueued;
  std::uint64_t printed = 0;
  std::string reason;  // waiting: why the printer does not take the job; given-up: why it was given up
};

// How far the row in flight had come when the server last wrote to the
// printer: the label its start printed from, the row's first label, and
// how many bytes of the row the printer had taken.
struct RowInFlight {
  std::uint64_t start = 0;
  std::uint64_t row = 0;
  std::uint64_t bytes = 0;
  bool operator==(const RowInFlight&) const = default;
};

// Labels in doubt that print again alone, labels after them having been
// confirmed: the first (0-based in the job) still owed and how many, and
// the labels the log counted whole before them and after, the job goes on from.
struct LabelsOwed {
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::uint64_t after = 0;
  bool operator==(const LabelsOwed&) const = default;
};

struct Job {
  std::uint64_t id = 0;
  JobPlan plan;
  std::uint64_t total = 0;
  std::string client;  // the address it came from, for the log

  // Read at a start: the row a server killed inside it had cut, when that
  // row is the first one not yet printed; used by the first print after.
  std::optional<RowInFlight> cut_row;
  // Read at a start: labels in doubt a server stopped or killed before it
  // had printed them again; they print first.
  std::optional<LabelsOwed> owed;

  // Asked by DELETE: the job ends after the label being printed.
  std::atomic<bool> cancel{false};

  JobProgress Progress() const {
    std::lock_guard lock(mutex);
    return progress;
  }
  void SetProgress(const JobProgress& now) {
    std::lock_guard lock(mutex);
    progress = now;
  }

  mutable std::mutex mutex;
  JobProgress progress;  // under `mutex`
};

}  // namespace sw
