#pragma once
// The server's jobs in its state directory: each accepted job in a file of
// its own, written to the disk before it is answered, and beside it a log
// that gains a line, flushed to the disk, for every label the printer has
// been given whole and for the job's end. A server that starts again
// reads both and goes on from the first label not in the log.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/job.h"
#include "system/state_directory.h"

namespace sw {

class JobStore {
 public:
  explicit JobStore(StateDirectory& directory) : directory_(directory) {}

  // Every job the directory holds, oldest first, with its progress as the
  // log has it (queued, printed or ended). Unreadable files are skipped.
  std::vector<std::shared_ptr<Job>> Load();

  // Writes a new job; kWritten once it is on the disk.
  StateWrite Save(const Job& job);
  // `labels` more labels of the job are whole at the printer.
  StateWrite MarkPrinted(const Job& job, std::uint64_t labels);
  // Of the labels marked printed, only the first `printed` are sure to
  // have printed.
  StateWrite MarkPrintedTo(const Job& job, std::uint64_t printed);
  // The job ended before its last label: cancelled or given up.
  StateWrite MarkEnded(const Job& job, JobState state, const std::string& reason);
  // Forgets a finished job.
  void Remove(const Job& job);

 private:
  StateDirectory& directory_;
};

}  // namespace sw
