#pragma once
// What the printer port tests share: a temporary folder, reading what
// arrived, counting descriptors, a watch that gives up (the loopback
// network printer is in tests/support/loopback_printer.h).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "loopback_printer.h"
#include "printer_port/printer_port.h"
#include "value_printers.h"

namespace sw::test {

inline constexpr std::chrono::milliseconds kShortTimeOut{300};
inline constexpr auto kGenerousBound = std::chrono::seconds(2);  // for a 300 ms time-out

inline bool Taken(const PortAnswer& answer) { return !answer.Refused(); }
inline bool Ready(const PortAnswer& answer) { return answer.Ready(); }

// A folder of its own, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `count` bytes that are not all alike: 0..250 over and over.
std::string Stream(std::size_t count);
std::string ReadFile(const std::filesystem::path& path);
// Everything readable from a non-blocking descriptor now.
std::string ReadAvailable(int fd);
// This process's descriptors open on `path`.
int DescriptorsOpenOn(const std::string& path);
int OpenDescriptors();

// Two byte streams compared, a mismatch told by lengths and the offset of
// the first difference rather than by the whole of both.
::testing::AssertionResult SameStream(const std::string& got, const std::string& expected);

// Offers each byte as the printer channel does, again while it is refused
// (at most `tries` times each). True when every byte was taken.
bool PrintPatiently(PrinterPort& port, const std::string& bytes, int tries = 50);
// Offers bytes until one is refused: the bytes taken before it.
std::string PrintUntilRefused(PrinterPort& port, std::size_t at_most = std::size_t{1} << 22);
// PortDrain again while it fails, at most `tries` times: the last answer.
PortAnswer DrainPatiently(PrinterPort& port, int tries = 20);

// A watch that answers true until `after` has passed since it was made,
// then false; it notes when it first said false and how long it went
// without being asked.
class GivingUpWatch {
 public:
  explicit GivingUpWatch(std::chrono::milliseconds after);
  PortWatch Watch();
  // The time from the first false answer to now.
  std::chrono::steady_clock::duration SinceGivingUp() const;
  std::chrono::steady_clock::duration LongestGap() const { return longest_gap_; }
  bool GaveUp() const { return gave_up_; }

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::steady_clock::time_point gave_up_at_;
  std::chrono::steady_clock::duration longest_gap_{};
  std::chrono::milliseconds after_;
  bool gave_up_ = false;
};

// Runs one waiting port call under a watch that gives up after 200 ms, with
// a port time-out far longer: the call must end as a time-out does, soon
// after the watch said false.
void ExpectWatchEndsTheWait(PrinterPort& port, const std::function<PortAnswer()>& call);

}  // namespace sw::test

namespace sw::test {

// Offers `bytes` as runs the way the printer channel does: the rest again
// at once after a partial take, again after a refusal (at most `tries`
// refusals in a row). The bytes taken, in order.
std::string PrintRunsPatiently(PrinterPort& port, const std::string& bytes, int tries = 20);

}  // namespace sw::test
