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
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string Stream(std::size_t count) {
  std::string bytes(count, '\0');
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

std::uint8_t DrainPatiently(PrinterPort& port, int tries) {
  std::uint8_t status = port.PortDrain();
  for (int attempt = 1; attempt < tries && status != kStatusTaken; ++attempt) status = port.PortDrain();
  return status;
}

GivingUpWatch::GivingUpWatch(std::chrono::milliseconds after)
    : start_(Clock::now()), last_(start_), after_(after) {}

PortWatch GivingUpWatch::Watch() {
  return [this] {
    const auto now = Clock::now();
    longest_gap_ = std::max(longest_gap_, now - last_);
    last_ = now;
    if (now - start_ < after_) return true;
    if (!gave_up_) gave_up_at_ = now;
    gave_up_ = true;
    return false;
  };
}

Clock::duration GivingUpWatch::SinceGivingUp() const { return Clock::now() - gave_up_at_; }

void ExpectWatchEndsTheWait(PrinterPort& port, const std::function<std::uint8_t()>& call) {
  GivingUpWatch watch(200ms);
  port.SetWatch(watch.Watch());
  const std::uint8_t status = call();
  const auto after_giving_up = watch.SinceGivingUp();
  port.SetWatch({});
  ASSERT_TRUE(watch.GaveUp()) << "the call ended before the watch gave up";
  EXPECT_TRUE(status & kStatusTimeOut) << "status " << int{status};
  EXPECT_LT(after_giving_up, 300ms);
  EXPECT_LT(watch.LongestGap(), 300ms) << "a slice of the wait ran far longer than 50 ms";
}

namespace {

// A TCP socket bound to the loopback address and `port` (0: any free one),
// which other sockets may share while it does not listen.
int BoundSocket(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

LoopbackPrinter::LoopbackPrinter() {
  holder_ = BoundSocket(0);
  if (holder_ < 0) return;
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(holder_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  Listen();
}

LoopbackPrinter::~LoopbackPrinter() {
  if (client_ >= 0) close(client_);
  StopListening();
  if (holder_ >= 0) close(holder_);
}

bool LoopbackPrinter::Listen() {
  if (listen_fd_ >= 0) return true;
  listen_fd_ = BoundSocket(port_);
  if (listen_fd_ < 0) return false;
  // Taken on by every accepted connection: the kernel's smallest buffer.
  const int small = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  if (listen(listen_fd_, 4) != 0) StopListening();
  return listen_fd_ >= 0;
}

void LoopbackPrinter::StopListening() {
  if (listen_fd_ >= 0) close(listen_fd_);
  listen_fd_ = -1;
}

std::string LoopbackPrinter::Value() const { return "socket://127.0.0.1:" + std::to_string(port_); }

bool LoopbackPrinter::Accept() {
  if (client_ >= 0) close(client_);
  client_ = -1;
  pollfd entry{listen_fd_, POLLIN, 0};
  if (poll(&entry, 1, 10000) != 1) return false;
  client_ = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  return client_ >= 0;
}

std::string LoopbackPrinter::Receive(std::size_t count) {
  if (client_ < 0 && !Accept()) return "(no connection)";
  std::string got;
  const auto end = Clock::now() + 2s;
  while (got.size() < count && Clock::now() < end) {
    pollfd entry{client_, POLLIN, 0};
    if (poll(&entry, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t n = recv(client_, chunk, std::min(sizeof chunk, count - got.size()), 0);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

std::string LoopbackPrinter::ReceiveToEnd() {
  if (client_ < 0 && !Accept()) return "(no connection)";
  std::string got;
  const auto end = Clock::now() + 20s;
  while (Clock::now() < end) {
    pollfd entry{client_, POLLIN, 0};
    if (poll(&entry, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t n = recv(client_, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

std::size_t LoopbackPrinter::UnreadOnceSettled() {
  int unread = -1;
  for (int stable_for = 0; stable_for < 10;) {
    std::this_thread::sleep_for(10ms);
    int now = 0;
    ioctl(client_, FIONREAD, &now);
    stable_for = now == unread ? stable_for + 1 : 0;
    unread = now;
  }
  return static_cast<std::size_t>(unread);
}

void LoopbackPrinter::Close() {
  close(client_);
  client_ = -1;
}

void LoopbackPrinter::Reset() {
  const linger reset{1, 0};
  setsockopt(client_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  Close();
}

}  // namespace sw::test
