#pragma once
// An EPL2 label printer on the loopback interface for tests: it reads
// EPL2 lines from one connection after another, keeps everything and every
// form it printed (from its N to its P line), answers the error report
// query ^ee from flags the test sets (paper out, head open), and answers
// nothing while paused, as the printer does. A form not yet printed stays
// in its buffer across connections until the next N clears it.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "loopback_listener.h"

namespace sw::test {

struct EplTestStatus {
  bool paper_out = false;
  bool head_open = false;
  bool paused = false;
};

class EplTestPrinter {
 public:
  EplTestPrinter();
  EplTestPrinter(const EplTestPrinter&) = delete;
  EplTestPrinter& operator=(const EplTestPrinter&) = delete;

  std::string Value() const { return listener_.Value(); }  // socket://127.0.0.1:PORT

  // What ^ee answers from now on.
  void SetStatus(const EplTestStatus& status);
  // Every form printed so far, N to P1, in order.
  std::vector<std::string> Printed() const;
  // Everything received, as it came.
  std::string Received() const;
  int StatusQueries() const { return queries_.load(); }
  // Waits up to `seconds` for at least `count` printed forms.
  bool WaitForLabels(std::size_t count, int seconds = 10) const;

 private:
  // Takes a chunk; returns the answers it asks for.
  std::string Take(const char* bytes, std::size_t size);

  std::atomic<int> queries_{0};
  mutable std::mutex mutex_;
  EplTestStatus status_;
  std::string received_;
  std::string line_;
  std::string form_;  // since the last N
  std::vector<std::string> printed_;
  LoopbackListener listener_;  // last: it serves while the rest is there
};

}  // namespace sw::test
