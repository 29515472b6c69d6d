/*
 * Gives each job state its word and turns a checked plan into the label job that prints it, laid
 * out by a printer's setup.
 */
#include "server/job.h"

namespace sw {

std::string_view JobStateName(JobState state) {
  switch (state) {
    case JobState::kQueued: return "queued";
    case JobState::kPrinting: return "printing";
    case JobState::kWaiting: return "waiting";
    case JobState::kPrinted: return "printed";
    case JobState::kGivenUp: return "given-up";
    case JobState::kCancelled: return "cancelled";
  }
  // Reached only by a value that is none of the enumerators.
  return "queued";
}

LabelJob LabelJobFor(const JobPlan& plan, const LabelSetup& setup, std::uint64_t first) {
  LabelJob job;
  switch (plan.kind) {
    case JobKind::kTexts: job.kind = LabelRunKind::kTyped; break;
    case JobKind::kSeries: job.kind = LabelRunKind::kSeries; break;
    case JobKind::kTestPattern: job.kind = LabelRunKind::kTestPattern; break;
  }
  job.name = plan.name;
  job.texts = plan.texts;
  job.copies = plan.copies;
  job.passes = plan.passes;
  job.skip = first;
  job.setup = setup;
  // The plan's own choices replace the setup's, because the texts were checked under them.
  job.setup.code39 = plan.code39;
  job.setup.symbology = plan.symbology;
  job.setup.qr_level = plan.qr_level;
  return job;
}

}  // namespace sw
