#pragma once
// The printer at the far end of a test's raw spooler queue: a listener on a
// free loopback port that the spooler's socket backend connects to, one
// connection per job. A job has arrived whole once the backend has closed
// its side; the listener then closes too, as a network printer does.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sw::test {

using namespace std::chrono_literals;

class JobListener {
 public:
  JobListener();
  ~JobListener();
  JobListener(const JobListener&) = delete;
  JobListener& operator=(const JobListener&) = delete;

  bool ok() const { return listen_fd_ >= 0; }
  // socket://127.0.0.1:PORT, the queue's device.
  std::string DeviceUri() const;
  // Waits until at least `count` jobs have arrived whole; false on time-out.
  bool WaitForJobs(std::size_t count, std::chrono::milliseconds timeout = 20s);
  // The jobs that arrived whole, in the order they ended.
  std::vector<std::string> Jobs();
  // Connections that have begun (a job being printed counts).
  std::size_t Connections();

 private:
  void AcceptLoop();

  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> jobs_;
  std::size_t connections_ = 0;
  std::thread acceptor_;
};

}  // namespace sw::test
