#pragma once
// A thermal label printer on the loopback interface for tests: it reads
// ZPL from one connection after another, keeps every format it was sent,
// checks that every ^XA has its ^XZ, answers the host status query ~HS
// from flags the test sets (paper out, head open, paused, ...), and drops
// a format cut short when ~JX comes, as the printer does. What it has not
// finished stays open across connections, as it would in the printer.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "label/zpl_host_status.h"

namespace sw::test {

class ZplTestPrinter {
 public:
  ZplTestPrinter();
  ~ZplTestPrinter();
  ZplTestPrinter(const ZplTestPrinter&) = delete;
  ZplTestPrinter& operator=(const ZplTestPrinter&) = delete;

  std::uint16_t port() const { return port_; }
  std::string Value() const;  // socket://127.0.0.1:PORT

  // What ~HS answers from now on.
  void SetStatus(const ZplHostStatus& status);

  // Every whole format received so far, ^XA to ^XZ, in order.
  std::vector<std::string> Formats() const;
  // The formats that draw a label (not media settings only).
  std::vector<std::string> LabelFormats() const;
  // Everything received, as it came.
  std::string Received() const;
  // Faults in what it was sent ("^XA inside a format at byte 120"), in
  // order; empty when all was well.
  std::vector<std::string> Faults() const;
  int StatusQueries() const { return queries_.load(); }
  // Waits up to `seconds` for at least `count` label formats.
  bool WaitForLabels(std::size_t count, int seconds = 10) const;

 private:
  void Serve();
  void Take(int client, const char* bytes, std::size_t size);

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> queries_{0};
  mutable std::mutex mutex_;
  ZplHostStatus status_;
  std::string received_;
  std::string open_;  // the format being received, from its ^XA
  bool in_format_ = false;
  std::vector<std::string> formats_;
  std::vector<std::string> faults_;
  std::thread thread_;
};

}  // namespace sw::test
