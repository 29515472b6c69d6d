/*
 * Records what a client sends to a loopback printer and answers its status questions on the spot.
 * The listener hands each chunk to Take, which stores it, cuts the questions out and returns one
 * status byte for each. The tests poll what is left, and one mutex guards both the bytes and the
 * status.
 */
#include "tspl_test_printer.h"

#include <chrono>
#include <thread>

#include "label/tspl_status.h"

namespace sw::test {

TsplTestPrinter::TsplTestPrinter()
    : listener_({[this](const char* bytes, std::size_t size) { return Take(bytes, size); }, {}, {}}) {}

void TsplTestPrinter::SetStatus(std::uint8_t status) {
  const std::lock_guard lock(mutex_);
  status_ = status;
}

std::string TsplTestPrinter::Received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

bool TsplTestPrinter::WaitForPrints(std::size_t count, int seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // With `seconds` at 0 the loop does not run and the result is false, even for a count of 0.
  while (std::chrono::steady_clock::now() < end) {
    const std::string received = Received();
    std::size_t prints = 0;
    for (std::size_t at = received.find("PRINT 1,1\r\n"); at != std::string::npos;
         at = received.find("PRINT 1,1\r\n", at + 1)) {
      ++prints;
    }
    if (prints >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string TsplTestPrinter::Take(const char* bytes, std::size_t size) {
  const std::lock_guard lock(mutex_);
  received_.append(bytes, size);
  // Each question is answered at once and taken out of what was received.
  std::string answers;
  // The search covers all that was received, not just this chunk, so a question split over two
  // chunks is found once its last byte arrives.
  for (std::size_t at = received_.find(kTsplStatusQuery); at != std::string::npos;
       at = received_.find(kTsplStatusQuery, at)) {
    received_.erase(at, kTsplStatusQuery.size());
    answers += static_cast<char>(status_);
    ++queries_;
  }
  return answers;
}

}  // namespace sw::test
