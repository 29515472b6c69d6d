#pragma once
// A private scheduler with one raw queue ("labels") whose printer is a
// listener of the test, for the fixtures that print through a spooler:
// started once for a fixture, and made ready again before each test.

#include <cstddef>
#include <string>
#include <vector>

#include "job_listener.h"
#include "private_scheduler.h"

namespace sw::test {

class PrivateQueue {
 public:
  PrivateQueue();

  // Empty when the scheduler runs and the queue is there; else why not.
  std::string failure() const;
  // Enabled and accepting jobs, and the jobs counted from now on. False
  // when the scheduler's tools failed.
  bool Ready();
  // The jobs that arrived whole since Ready, once `count` have (or the
  // wait for them is over).
  std::vector<std::string> NewJobs(std::size_t count);

  const std::string name = "labels";
  PrivateScheduler scheduler;
  JobListener listener;

 private:
  bool added_ = false;
  std::size_t jobs_before_ = 0;
};

}  // namespace sw::test
