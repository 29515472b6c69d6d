#pragma once
// Where a printer stands after a run of a label job that was stopped from
// outside (a server killed while it printed): the job's bytes are
// deterministic, so the run is made again, without a printer, up to the
// point it is known to have reached, and the printer language's tracker
// follows it there.

#include <cstdint>
#include <memory>

#include "channel/command_tracker.h"
#include "jobs/label_job.h"

namespace sw {

// The tracker of `job`'s printer (the paper on a label's top when the run
// began) after the run sent its rows before the one that starts at label
// `row` (0-based in the whole job), and `bytes` bytes of that row (fewer
// when the row has fewer).
std::unique_ptr<CommandTracker> TrackerAfterSent(const LabelJob& job, std::uint64_t row, std::uint64_t bytes);

}  // namespace sw
