#pragma once
// A TSPL label printer on the loopback interface for tests: it reads one
// connection after another, keeps every byte it was sent but its status
// questions, and answers each <ESC>!? with the one status byte the test
// sets (0x01 head open, 0x04 paper out, 0x10 paused, ...).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace sw::test {

class TsplTestPrinter {
 public:
  TsplTestPrinter();
  ~TsplTestPrinter();
  TsplTestPrinter(const TsplTestPrinter&) = delete;
  TsplTestPrinter& operator=(const TsplTestPrinter&) = delete;

  std::string Value() const;  // socket://127.0.0.1:PORT
  // What <ESC>!? answers from now on.
  void SetStatus(std::uint8_t status);
  // Everything received but the status questions, as it came.
  std::string Received() const;
  int StatusQueries() const { return queries_.load(); }
  // Waits up to `seconds` for at least `count` PRINT lines.
  bool WaitForPrints(std::size_t count, int seconds = 10) const;

 private:
  void Serve();

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> queries_{0};
  mutable std::mutex mutex_;
  std::uint8_t status_ = 0;
  std::string received_;
  std::thread thread_;
};

}  // namespace sw::test
