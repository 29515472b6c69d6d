/*
 * Cuts the received bytes into lines and acts on each one as it completes. The listener's thread
 * runs Take, which updates the buffers and returns the answers to send, while the test's thread
 * sets the status and gets copies of the results. One mutex guards what both touch, apart from the
 * atomic query count.
 */
#include "epl_test_printer.h"

#include <chrono>
#include <thread>

namespace sw::test {

EplTestPrinter::EplTestPrinter()
    : listener_({[this](const char* bytes, std::size_t size) { return Take(bytes, size); }, {}, {}}) {}

void EplTestPrinter::SetStatus(const EplTestStatus& status) {
  const std::lock_guard lock(mutex_);
  status_ = status;
}

std::vector<std::string> EplTestPrinter::Printed() const {
  const std::lock_guard lock(mutex_);
  return printed_;
}

std::string EplTestPrinter::Received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

// Printed locks and unlocks on each round, so Take can add forms between looks. With 0 seconds the
// answer is false without a look.
bool EplTestPrinter::WaitForLabels(std::size_t count, int seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (Printed().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// An unfinished line stays in line_ for the next call: "P" and then "1\n" still prints.
std::string EplTestPrinter::Take(const char* bytes, std::size_t size) {
  const std::lock_guard lock(mutex_);
  std::string answers;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    received_ += c;
    if (c != '\n') {
      line_ += c;
      continue;
    }
    if (line_ == "^ee") {
      // Counted even while paused, when no answer goes out.
      ++queries_;
      // 00 no error, 07 paper or ribbon out, 11 head open.
      if (!status_.paused) answers += status_.paper_out ? "07\r\n" : status_.head_open ? "11\r\n" : "00\r\n";
    } else if (line_ == "N") {
      form_ = "N\n";
    } else if (line_ == "P1") {
      printed_.push_back(form_ + "P1\n");
      // Until the next N, other lines are kept in received_ but join no form.
      form_.clear();
    } else if (!form_.empty()) {
      form_ += line_ + "\n";
    }
    line_.clear();
  }
  return answers;
}

}  // namespace sw::test
