#pragma once
// A thermal label printer on the loopback interface for tests: it reads
// ZPL from one connection after another, keeps every format it was sent,
// checks that every ^XA has its ^XZ, answers the host status query ~HS
// from flags the test sets (paper out, head open, paused, ...), and drops
// a format cut short when ~JX comes, as the printer does. What it has not
// finished stays open across connections, as it would in the printer: a
// format stays open until ~JX or ^XZ. It can be made to answer late, in
// order, and to go silent (answer nothing) while its paper or ribbon is
// out, as many printers do.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "label/zpl_host_status.h"
#include "loopback_listener.h"

namespace sw::test {

class ZplTestPrinter {
 public:
  ZplTestPrinter();
  ZplTestPrinter(const ZplTestPrinter&) = delete;
  ZplTestPrinter& operator=(const ZplTestPrinter&) = delete;

  std::uint16_t port() const { return listener_.port(); }
  std::string Value() const { return listener_.Value(); }  // socket://127.0.0.1:PORT

  // What ~HS answers from now on.
  void SetStatus(const ZplHostStatus& status);
  // Whether a question asked while the paper or the ribbon is out goes
  // unanswered for good (not by default).
  void SetSilentWhileOut(bool silent);
  // How long after its question each answer goes out from now on; answers
  // go out in the order of their questions.
  void SetAnswerDelay(std::chrono::milliseconds delay);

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
  void Take(const char* bytes, std::size_t size);
  // Takes out the answers that are due by now.
  std::string Due();

  std::atomic<int> queries_{0};
  mutable std::mutex mutex_;
  ZplHostStatus status_;
  bool silent_while_out_ = false;
  std::chrono::milliseconds delay_{0};
  struct Pending {
    std::chrono::steady_clock::time_point due;
    std::string answer;
  };
  std::deque<Pending> answers_;
  std::string received_;
  std::string open_;  // the format being received, from its ^XA
  bool in_format_ = false;
  std::vector<std::string> formats_;
  std::vector<std::string> faults_;
  LoopbackListener listener_;  // last: it serves while the rest is there
};

}  // namespace sw::test
