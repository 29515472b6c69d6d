#include "port_test_helpers.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace sw::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "stripewright-port-XXXXXX").string();
  // ADD_FAILURE is used because the ASSERT macros return from the function, which a constructor
  // does not allow.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string Stream(std::size_t count) {
  std::string bytes(count, '\0');
  // 251 is prime, so the pattern does not line up with blocks of 256 or 4096 bytes, and a lost or
  // repeated block shows as a difference.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadAvailable(int fd) {
  std::string got;
  char chunk[4096];
  // An empty pipe ends the loop only if the descriptor is non-blocking; otherwise read would wait
  // for as long as a writer is open.
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<std::size_t>(n));
  return got;
}

namespace {

// Calls `seen` with the target of every open descriptor.
template <class Seen>
void ForEachDescriptor(Seen seen) {
  DIR* const folder = opendir("/proc/self/fd");
  if (folder == nullptr) return;
  const int own = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    // The descriptor opened for this listing is left out, so that counting does not change the
    // count.
    if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
    std::error_code error;
    const fs::path target = fs::read_symlink(fs::path("/proc/self/fd") / entry->d_name, error);
    if (!error) seen(target.string());
  }
  closedir(folder);
}

}  // namespace

int DescriptorsOpenOn(const std::string& path) {
  int count = 0;
  // The match is exact: Linux adds " (deleted)" to the target of a removed file, which is then not
  // counted.
  ForEachDescriptor([&](const std::string& target) { count += target == path ? 1 : 0; });
  return count;
}

int OpenDescriptors() {
  int count = 0;
  ForEachDescriptor([&](const std::string&) { ++count; });
  return count;
}

::testing::AssertionResult SameStream(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  // This form stops at the shorter string. If one is the start of the other, the offset is the
  // shorter length and no byte values are shown.
  const auto [at, ignored] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
  const auto offset = static_cast<std::size_t>(at - got.begin());
  auto failure = ::testing::AssertionFailure()
                 << "got " << got.size() << " bytes, expected " << expected.size()
                 << "; first difference at offset " << offset;
  if (offset < got.size() && offset < expected.size()) {
    failure << " (" << int{static_cast<unsigned char>(got[offset])} << " instead of "
            << int{static_cast<unsigned char>(expected[offset])} << ")";
  }
  return failure;
}

bool PrintPatiently(PrinterPort& port, const std::string& bytes, int tries) {
  for (const char c : bytes) {
    // The tries are counted anew for each byte; on failure the bytes before it have already been
    // printed.
    int attempt = 0;
    while (!Taken(port.PortPrintByte(static_cast<std::uint8_t>(c)))) {
      if (++attempt == tries) return false;
    }
  }
  return true;
}

std::string PrintUntilRefused(PrinterPort& port, std::size_t at_most) {
  std::string taken;
  for (std::size_t i = 0; i < at_most; ++i) {
    const auto byte = static_cast<std::uint8_t>(i % 251);
    if (!Taken(port.PortPrintByte(byte))) break;
    taken.push_back(static_cast<char>(byte));
  }
  return taken;
}

PortAnswer DrainPatiently(PrinterPort& port, int tries) {
  PortAnswer answer = port.PortDrain();
  for (int attempt = 1; attempt < tries && answer.status != kStatusTaken; ++attempt) answer = port.PortDrain();
  return answer;
}

GivingUpWatch::GivingUpWatch(std::chrono::milliseconds after)
    : start_(Clock::now()), last_(start_), after_(after) {}

PortWatch GivingUpWatch::Watch() {
  // The returned function points back to this object, so a port must drop it before the object
  // goes.
  return [this] {
    const auto now = Clock::now();
    longest_gap_ = std::max(longest_gap_, now - last_);
    last_ = now;
    if (now - start_ < after_) return true;
    // Only the first refusal sets the time; later calls must not move it.
    if (!gave_up_) gave_up_at_ = now;
    gave_up_ = true;
    return false;
  };
}

Clock::duration GivingUpWatch::SinceGivingUp() const { return Clock::now() - gave_up_at_; }

void ExpectWatchEndsTheWait(PrinterPort& port, const std::function<PortAnswer()>& call) {
  GivingUpWatch watch(200ms);
  port.SetWatch(watch.Watch());
  const std::uint8_t status = call().status;
  const auto after_giving_up = watch.SinceGivingUp();
  port.SetWatch({});
  ASSERT_TRUE(watch.GaveUp()) << "the call ended before the watch gave up";
  EXPECT_TRUE(status & kStatusTimeOut) << "status " << int{status};
  EXPECT_LT(after_giving_up, 300ms);
  EXPECT_LT(watch.LongestGap(), 300ms) << "a slice of the wait ran far longer than 50 ms";
}

}  // namespace sw::test

namespace sw::test {

std::string PrintRunsPatiently(PrinterPort& port, const std::string& bytes, int tries) {
  std::size_t done = 0;
  // Only calls in a row that take nothing count as refused; any progress starts the count again.
  for (int refused = 0; done < bytes.size() && refused < tries;) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const PortPrinted printed = port.PortPrintBytes({data + done, bytes.size() - done});
    done += printed.taken;
    refused = printed.taken == 0 ? refused + 1 : 0;
  }
  return bytes.substr(0, done);
}

}  // namespace sw::test
