// The Linux printer port against real kernel objects: capture files, FIFOs,
// character devices and a loopback network printer, in a temporary folder.

#include "platform/linux_printer_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace sw {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Drives LinuxPrinterPort byte by byte and checks both the status it returns and what arrives at
// the other end: a file, the read end of a FIFO or a TCP connection. File and FIFO tests share a
// fixture with a temporary folder, while network tests use a Listener that accepts when it is
// first asked for bytes. One thread plays both sides, so kernel buffers hold what the port wrote
// until the test reads it. The far end therefore has to be opened or listening before the port is
// expected to be ready.
constexpr std::chrono::milliseconds kShortTimeOut{300};
constexpr auto kGenerousBound = 2s;  // for a 300 ms time-out
// Any one of these bits means that the byte was refused.
constexpr std::uint8_t kFaults = kStatusTimeOut | kStatusIoError | kStatusOutOfPaper;

bool Taken(std::uint8_t status) { return (status & kFaults) == 0; }
// Stricter than Taken: the whole status must match, so 0x91 is not ready whatever its lowest bit
// means.
bool Ready(std::uint8_t status) { return status == 0x90 || status == 0x80; }

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps the bytes as written. A file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything readable from a non-blocking descriptor right now.
std::string Drain(int fd) {
  std::string got;
  char chunk[4096];
  // An empty pipe gives -1 and a pipe without writers gives 0; both end the loop. On a blocking
  // descriptor the last read could hang.
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<std::size_t>(n));
  return got;
}

// Waits up to 2 s for `count` bytes on a connected socket.
std::string ReceiveBytes(int fd, std::size_t count) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    // Nothing yet, or an interrupted poll: back to the loop condition, which checks the deadline
    // at least about every 100 ms.
    if (poll(&entry, 1, 100) <= 0) continue;
    char chunk[256];
    // Never asks for more than is missing: for 300 bytes at most 256, then the rest. Later bytes
    // stay in the socket for the next call.
    const ssize_t n = recv(fd, chunk, std::min(sizeof chunk, count - got.size()), 0);
    // The other side closed or failed; the caller gets the bytes so far and sees the shortfall in
    // its comparison.
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-port-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs a writable string,
    // and dir_ is set only once the folder exists.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Runs after the test body, whose local ports are gone by then and cannot create a file again.
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(PrinterPortTest, CaptureFileIsCreatedAndThenAppendedTo) {
  const fs::path capture = dir_ / "labels.prn";
  std::string every_byte;
  // All 256 values, so that a translated newline or a swallowed zero byte would show. The counter
  // is an int because an 8-bit one could never reach 256.
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  {
    LinuxPrinterPort port(PrinterTargetFromEnvironment(capture.c_str()), kShortTimeOut);
    EXPECT_EQ(port.PortStatus(), 0x90);
    EXPECT_TRUE(fs::exists(capture));
    for (const char c : every_byte) ASSERT_EQ(port.PortPrintByte(static_cast<std::uint8_t>(c)), 0x90);
  }
  EXPECT_EQ(ReadAll(capture), every_byte);

  // A second port on the existing file must add to it: 256 + 2 = 258 bytes, where truncating would
  // leave just "de". The file is read while this port is still alive, so the bytes must not wait
  // for its end.
  LinuxPrinterPort again(PrinterTargetFromEnvironment(capture.c_str()), kShortTimeOut);
  EXPECT_EQ(again.PortPrintByte('d'), 0x90);
  EXPECT_EQ(again.PortPrintByte('e'), 0x90);
  EXPECT_EQ(ReadAll(capture), every_byte + "de");
}

TEST_F(PrinterPortTest, DeletedCaptureFileIsMadeAgainAtTheNextStatusQuery) {
  const fs::path capture = dir_ / "labels.prn";
  LinuxPrinterPort port(PrinterTargetFromEnvironment(capture.c_str()), kShortTimeOut);
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  // On Linux a removed file still takes writes through an open descriptor, so bytes could go on
  // vanishing without an error. The status query has to notice; the a went with the old file.
  fs::remove(capture);
  EXPECT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(port.PortPrintByte('b'), 0x90);
  EXPECT_EQ(ReadAll(capture), "b");
}

struct UnopenableCase {
  const char* what;
  std::string value;  // relative to the temporary folder when it does not start with / or socket:
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from PrinterPortTest.
class UnopenablePortTest : public PrinterPortTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenablePortTest, IsNotReadyAndRefusesBytesPromptly) {
  const UnopenableCase& c = GetParam();
  const bool absolute = c.value.starts_with("/") || c.value.starts_with("socket:");
  const std::string value = absolute ? c.value : (dir_ / c.value).string();
  LinuxPrinterPort port(PrinterTargetFromEnvironment(value.c_str()), kShortTimeOut);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Ready(port.PortStatus())) << c.what;
  EXPECT_TRUE(port.PortPrintByte('x') & kStatusIoError) << c.what;
  EXPECT_FALSE(Ready(port.PortStatus())) << c.what;
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound) << c.what;
  // A socket value names no file. For the others, neither the queries nor the byte may have
  // created one.
  if (!c.value.starts_with("socket:")) {
    EXPECT_FALSE(fs::exists(value)) << c.what;
  }
}

// The folder of the second row, /dev, does exist, so there a missing folder is not what keeps a
// file from being created.
INSTANTIATE_TEST_SUITE_P(
    Targets, UnopenablePortTest,
    ::testing::Values(UnopenableCase{"capture file in a missing folder", "no/such/folder/labels.prn"},
                      UnopenableCase{"missing device, never created", "/dev/stripewright-no-printer"},
                      UnopenableCase{"network value with port 0", "socket://localhost:0"}));

TEST_F(PrinterPortTest, FifoWithoutReaderIsNotReady) {
  const fs::path fifo = dir_ / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  LinuxPrinterPort port(PrinterTargetFromEnvironment(fifo.c_str()), kShortTimeOut);
  const auto start = std::chrono::steady_clock::now();
  // A blocking open for writing would wait here until somebody opened the FIFO for reading.
  EXPECT_FALSE(Ready(port.PortStatus()));
  EXPECT_TRUE(port.PortPrintByte('x') & kStatusIoError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);
}

TEST_F(PrinterPortTest, FifoWhoseReaderStopsTimesOutAndTakesTheByteOnceItReads) {
  const fs::path fifo = dir_ / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened before the port, which needs a reader to be ready. O_NONBLOCK lets the open succeed
  // without a writer and lets Drain stop at an empty pipe.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);  // a small pipe fills quickly; the default works too
  LinuxPrinterPort port(PrinterTargetFromEnvironment(fifo.c_str()), kShortTimeOut);
  ASSERT_EQ(port.PortStatus(), 0x90);

  std::string taken;
  std::uint8_t next = 0;
  std::uint8_t refused_status = 0x90;
  auto refused_after = std::chrono::steady_clock::duration::zero();
  // Up to 2,097,152 bytes, far beyond 4096 or the usual 65536 of a pipe, so a refusal ends the
  // loop. Without one, refused_status would keep its starting 0x90.
  for (int i = 0; i < (1 << 21); ++i) {
    // A period of 251 does not divide the pipe size: byte 4096 is 80, not 0, so a lost or repeated
    // block shows in the comparison.
    next = static_cast<std::uint8_t>(i % 251);
    // Started anew for each byte, so refused_after covers the refused call alone and not the time
    // spent filling the pipe.
    const auto start = std::chrono::steady_clock::now();
    const std::uint8_t status = port.PortPrintByte(next);
    if (!Taken(status)) {
      refused_status = status;
      refused_after = std::chrono::steady_clock::now() - start;
      break;
    }
    taken.push_back(static_cast<char>(next));
  }
  EXPECT_TRUE(refused_status & kStatusTimeOut);
  EXPECT_LT(refused_after, kGenerousBound);

  // Reading makes room in the pipe; only then can the refused byte be taken.
  std::string received = Drain(reader);
  EXPECT_EQ(port.PortPrintByte(next), 0x90);
  received += Drain(reader);
  close(reader);
  // The refused byte must appear exactly once: had the port also kept it from the first offer, it
  // would arrive twice.
  EXPECT_EQ(received, taken + static_cast<char>(next));
}

TEST_F(PrinterPortTest, FifoReaderLeavingRefusesTheByteWithoutEndingTheProgram) {
  const fs::path fifo = dir_ / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  LinuxPrinterPort port(PrinterTargetFromEnvironment(fifo.c_str()), kShortTimeOut);
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  // The pipe now has no reader, so a write to it fails with EPIPE and by default raises SIGPIPE.
  close(reader);

  EXPECT_TRUE(port.PortPrintByte('b') & kStatusIoError);  // SIGPIPE would end the test here

  reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(port.PortPrintByte('b'), 0x90);
  // The a was never read. A FIFO drops its buffered bytes once no descriptor is open on it, so
  // finding only b shows that the port had let go of its old end.
  EXPECT_EQ(Drain(reader), "b");
  close(reader);
}

struct DeviceCase {
  const char* path;
  std::uint8_t status;
  std::uint8_t print_status;
};

class CharacterDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(CharacterDeviceTest, DeviceWithoutPrinterStatusIsAPlainStream) {
  const DeviceCase& c = GetParam();
  // Some systems, such as small containers, lack a device; that says nothing about the port.
  if (!fs::exists(c.path)) GTEST_SKIP() << c.path << " is not there";
  LinuxPrinterPort port(PrinterTargetFromEnvironment(c.path), kShortTimeOut);
  EXPECT_EQ(port.PortStatus(), c.status) << c.path;
  EXPECT_EQ(port.PortPrintByte('x'), c.print_status) << c.path;
  EXPECT_EQ(port.PortPrintByte('y'), c.print_status) << c.path << ", opened again";
}

// /dev/full opens normally but fails each write for lack of space, so its status is ready while
// both bytes are refused.
INSTANTIATE_TEST_SUITE_P(Devices, CharacterDeviceTest,
                         ::testing::Values(DeviceCase{"/dev/null", 0x90, 0x90},
                                           DeviceCase{"/dev/full", 0x90, kStatusIoError}));

// A network printer on the loopback interface.
TEST_F(PrinterPortTest, FifoWhoseReaderLeftIsNotReady) {
  const fs::path fifo = dir_ / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  LinuxPrinterPort port(PrinterTargetFromEnvironment(fifo.c_str()), kShortTimeOut);
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  close(reader);
  // No byte is offered after the reader left, so the status query has to find this out by itself.
  EXPECT_FALSE(Ready(port.PortStatus()));
}

// Holds at most one accepted connection. The kernel completes connections waiting in the queue, so
// the port can connect and send before Receive accepts.
class Listener {
 public:
  explicit Listener(std::uint16_t port = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Lets a new Listener bind a port number whose earlier connections are still winding down, as
    // the reconnecting test needs.
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A constructor cannot use ASSERT macros, so failure is kept for the test to check through
    // bound().
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 4) == 0;
    socklen_t size = sizeof address;
    // For port 0 the system picks a free number; this reads back which one.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    if (client_ >= 0) close(client_);
    close(fd_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool bound() const { return bound_; }
  std::uint16_t port() const { return port_; }
  // The next `count` bytes from the connection, accepting it first.
  std::string Receive(std::size_t count) {
    if (client_ < 0) {
      pollfd entry{fd_, POLLIN, 0};
      // This text differs from the bytes the tests expect, so a failure tells a missing connection
      // from missing data.
      if (poll(&entry, 1, 2000) != 1) return "(no connection)";
      client_ = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    return ReceiveBytes(client_, count);
  }
  // The printer ends the connection normally, having read all it was sent.
  void Close() {
    // Bytes must have been read first: on Linux, closing with unread data sends a reset instead of
    // a normal end. Setting client_ to -1 makes the next Receive accept a new connection.
    close(client_);
    client_ = -1;
  }
  // The printer closes its side, then resets the connection: the next byte
  // written to it fails with a broken pipe.
  void BreakConnection() {
    shutdown(client_, SHUT_WR);
    // Lingering switched on with a time of zero makes close send a reset.
    const linger abort{1, 0};
    setsockopt(client_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(client_);
    client_ = -1;
  }

 private:
  int fd_ = -1;
  int client_ = -1;
  bool bound_ = false;
  std::uint16_t port_ = 0;
};

std::string NetworkValue(const char* host, std::uint16_t port) {
  return std::string("socket://") + host + ":" + std::to_string(port);
}

TEST(NetworkPrinterPortTest, DeliversInOrderRefusesWhileGoneAndReconnects) {
  auto listener = std::make_unique<Listener>();
  ASSERT_TRUE(listener->bound());
  const std::uint16_t tcp_port = listener->port();
  LinuxPrinterPort port(PrinterTargetFromEnvironment(NetworkValue("127.0.0.1", tcp_port).c_str()),
                        kShortTimeOut);
  EXPECT_EQ(port.PortStatus(), 0x90);
  // The length 5 keeps the zero byte, where a plain C string would stop after three. "AB" stands
  // apart because a hex escape would take in the A and B as further digits.
  const std::string bytes = std::string("\x1b\x33\x02\x00\xff", 5) + "AB";
  for (const char c : bytes) ASSERT_EQ(port.PortPrintByte(static_cast<std::uint8_t>(c)), 0x90);
  EXPECT_EQ(listener->Receive(bytes.size()), bytes);

  // Closes both the connection and the listening socket, so a new attempt to connect is refused.
  listener.reset();  // the printer goes away while the port is idle
  std::this_thread::sleep_for(100ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(port.PortPrintByte('x') & kStatusIoError);
  EXPECT_FALSE(Ready(port.PortStatus()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);

  // The same number again, because the port's target does not change.
  listener = std::make_unique<Listener>(tcp_port);
  ASSERT_TRUE(listener->bound());
  EXPECT_EQ(port.PortPrintByte('y'), 0x90);
  EXPECT_EQ(port.PortPrintByte('z'), 0x90);
  EXPECT_EQ(listener->Receive(2), "yz");  // the refused x was never sent
}

TEST(NetworkPrinterPortTest, BrokenConnectionRefusesTheByteWithoutSignalAndIsMadeAgain) {
  Listener listener;
  ASSERT_TRUE(listener.bound());
  LinuxPrinterPort port(PrinterTargetFromEnvironment(NetworkValue("127.0.0.1", listener.port()).c_str()),
                        kShortTimeOut);
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  ASSERT_EQ(listener.Receive(1), "a");
  listener.BreakConnection();
  std::this_thread::sleep_for(10ms);  // the reset arrives; normally too soon for an idle check

  // Without MSG_NOSIGNAL, SIGPIPE would end the test here. On a slow machine
  // the idle check may see the close first and connect again for the byte.
  const std::uint8_t b_status = port.PortPrintByte('b');
  EXPECT_EQ(port.PortPrintByte('c'), 0x90);
  // Both outcomes are allowed, but the status must tell the truth: a b reported as taken arrives
  // before c on the new connection, and a refused one does not arrive.
  if (Taken(b_status)) {
    EXPECT_EQ(listener.Receive(2), "bc");
  } else {
    EXPECT_TRUE(b_status & kStatusIoError);
    EXPECT_EQ(listener.Receive(1), "c");
  }
}

TEST(NetworkPrinterPortTest, HostNameIsLookedUp) {
  addrinfo* found = nullptr;
  if (getaddrinfo("localhost", nullptr, nullptr, &found) != 0) GTEST_SKIP() << "no localhost";
  freeaddrinfo(found);
  Listener listener;
  ASSERT_TRUE(listener.bound());
  LinuxPrinterPort port(PrinterTargetFromEnvironment(NetworkValue("localhost", listener.port()).c_str()),
                        kShortTimeOut);
  EXPECT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(port.PortPrintByte('L'), 0x90);
  EXPECT_EQ(listener.Receive(1), "L");
}

// A printer that ends the connection in the middle of a job (a normal
// close) and takes a new one: no byte is handed to the closed connection.
TEST(NetworkPrinterPortTest, PrinterClosingMidStreamLosesNoByte) {
  Listener listener;
  ASSERT_TRUE(listener.bound());
  LinuxPrinterPort port(PrinterTargetFromEnvironment(NetworkValue("127.0.0.1", listener.port()).c_str()),
                        kShortTimeOut);
  // Offers the same byte up to five times, so a refusal while the port discovers the close does
  // not change the order.
  const auto send = [&](char c) {
    for (int tries = 0; tries < 5; ++tries) {
      if (Taken(port.PortPrintByte(static_cast<std::uint8_t>(c)))) return true;
    }
    return false;
  };
  const std::string first(100, 'a');
  const std::string second(200, 'b');
  for (const char c : first) ASSERT_TRUE(send(c));
  // All 100 bytes are read before Close, so the connection ends normally and not with a reset.
  ASSERT_EQ(listener.Receive(first.size()), first);
  listener.Close();
  std::this_thread::sleep_for(20ms);  // the close has arrived, the port was busy moments ago
  for (const char c : second) ASSERT_TRUE(send(c));
  // Accepts the second connection. A b handed to the closed one would leave fewer than 200 here.
  EXPECT_EQ(listener.Receive(second.size()), second);
}

}  // namespace
}  // namespace sw
