#pragma once
// A printer at the far end of a FIFO, for whole-program tests: a thread that
// reads what the program prints, with a pipe buffer made small so that a
// reader that stops soon holds the program up, and a way to stop and go on.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace sw::test {

class FifoPrinter {
 public:
  // Makes the FIFO at `path`; the reader opens it at once and reads until
  // the printer is destroyed.
  explicit FifoPrinter(std::string path);
  ~FifoPrinter();

  // Reading stops after this many bytes until GoOn is called.
  void PauseAfter(std::size_t bytes);
  void GoOn();
  // Waits at most `seconds` until at least `bytes` have been read.
  bool WaitForBytes(std::size_t bytes, int seconds);
  std::string Received();
  const std::string& Path() const { return path_; }

 private:
  void ReadLoop();

  std::string path_;
  int read_fd_ = -1;
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string received_;
  std::size_t pause_after_ = static_cast<std::size_t>(-1);
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace sw::test
