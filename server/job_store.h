#pragma once
// The server's jobs in its state directory: each accepted job in a file of
// its own, written to the disk before it is answered, and beside it a log
// that gains a line, flushed to the disk, for every label the printer has
// been given whole and for the job's end. A server that starts again
// reads both and goes on from the first label not in the log.
//
// Job ids are never used twice: a counter in the directory, on the disk
// before a job with its id is, keeps the next one, and a start takes the
// next id above every id any file of the directory is named for. A job
// file the server cannot read or trust goes to damaged/, named in the log.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/job.h"
#include "system/state_directory.h"

namespace sw {

// A job file that could not be taken, and what became of it.
struct DamagedJobFile {
  std::string name;    // as it was in the state directory
  std::string reason;  // why it could not be taken
  std::string moved;   // empty when it went to damaged/, otherwise why not
};

struct StoredJobs {
  std::vector<std::shared_ptr<Job>> jobs;  // oldest first
  std::vector<DamagedJobFile> damaged;
  std::uint64_t next_id = 1;  // above every id the directory has seen
};

// Where damaged job files go, in the state directory.
constexpr std::string_view kDamagedFolder = "damaged";

// The record of a row in flight, one size whatever it holds; and the
// record read back (none when it is not one).
std::string RowInFlightRecord(const RowInFlight& row);
std::optional<RowInFlight> ReadRowInFlight(std::string_view record);

class JobStore {
 public:
  explicit JobStore(StateDirectory& directory) : directory_(directory) {}

  // Every job the directory holds, oldest first, with its progress as the
  // log has it (queued, printed or ended); the files that could not be
  // taken, moved to damaged/; and the next id to give.
  StoredJobs Load();

  // Writes a new job, the counter above its id first and an empty log;
  // kWritten once all are on the disk.
  StateWrite Save(const Job& job);
  // `labels` more labels of the job are whole at the printer.
  StateWrite MarkPrinted(const Job& job, std::uint64_t labels);
  // Of the labels marked printed, only the first `printed` are sure to
  // have printed.
  StateWrite MarkPrintedTo(const Job& job, std::uint64_t printed);
  // Labels [first, first + count) of those marked printed are in doubt and
  // print again: until each is marked printed again, a start prints them
  // first and counts them not printed.
  StateWrite MarkOwed(const Job& job, std::uint64_t first, std::uint64_t count);
  // `labels` more of the owed labels, the first ones, are whole at the
  // printer again.
  StateWrite MarkOwedPrinted(const Job& job, std::uint64_t labels);
  // The job ended before its last label: cancelled or given up.
  StateWrite MarkEnded(const Job& job, JobState state, const std::string& reason);
  // Where the record of the job's row in flight is kept (never flushed:
  // the printer's bytes are not held up for the disk).
  std::string InFlightPath(const Job& job) const;
  // Forgets a finished job.
  void Remove(const Job& job);

 private:
  StateDirectory& directory_;
};

}  // namespace sw
