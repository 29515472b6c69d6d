#pragma once
// A TSPL label printer on the loopback interface for tests: it reads one
// connection after another, keeps every byte it was sent but its status
// questions, and answers each <ESC>!? with the one status byte the test
// sets (0x01 head open, 0x04 paper out, 0x10 paused, ...).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "loopback_listener.h"

namespace sw::test {

class TsplTestPrinter {
 public:
  TsplTestPrinter();
  TsplTestPrinter(const TsplTestPrinter&) = delete;
  TsplTestPrinter& operator=(const TsplTestPrinter&) = delete;

  std::string Value() const { return listener_.Value(); }  // socket://127.0.0.1:PORT
  // What <ESC>!? answers from now on.
  void SetStatus(std::uint8_t status);
  // Everything received but the status questions, as it came.
  std::string Received() const;
  int StatusQueries() const { return queries_.load(); }
  // Waits up to `seconds` for at least `count` PRINT lines.
  bool WaitForPrints(std::size_t count, int seconds = 10) const;

 private:
  // Takes a chunk; returns the answers it asks for.
  std::string Take(const char* bytes, std::size_t size);

  std::atomic<int> queries_{0};
  mutable std::mutex mutex_;
  std::uint8_t status_ = 0;
  std::string received_;
  LoopbackListener listener_;  // last: it serves while the rest is there
};

}  // namespace sw::test
