/*
 * Joins a scheduler to a listener through one raw queue and counts arrivals, so that Ready, run
 * before a test prints, lets NewJobs leave out earlier jobs.
 */
#include "private_queue.h"

#include <algorithm>

namespace sw::test {

using namespace std::chrono_literals;

PrivateQueue::PrivateQueue() {
  if (scheduler.failure().empty()) added_ = scheduler.AddRawQueue(name, listener.DeviceUri());
}

std::string PrivateQueue::failure() const {
  if (!scheduler.failure().empty()) return scheduler.failure();
  return added_ ? std::string() : "the queue " + name + " could not be made";
}

bool PrivateQueue::Ready() {
  jobs_before_ = listener.Jobs().size();
  return scheduler.Tool({"cupsenable", name}) && scheduler.Tool({"cupsaccept", name});
}

std::vector<std::string> PrivateQueue::NewJobs(std::size_t count) {
  listener.WaitForJobs(jobs_before_ + count, 30s);
  const std::vector<std::string> all = listener.Jobs();
  // With 2 jobs before and 5 in all, the last 3 are returned.
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(jobs_before_, all.size())), all.end()};
}

}  // namespace sw::test
