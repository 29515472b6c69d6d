// The standard-output port with the process's standard output put on a real
// pipe, a socket, a file and a pseudo-terminal for the length of each case.

#include "printer_port/standard_output_port.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "port_test_helpers.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using namespace sw::test;

// While it lives, the process's standard output is `fd`; what the test
// framework prints meanwhile would go there too, so checks come after it.
class StandardOutputOn {
 public:
  explicit StandardOutputOn(int fd) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    dup2(fd, STDOUT_FILENO);
  }
  ~StandardOutputOn() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  StandardOutputOn(const StandardOutputOn&) = delete;
  StandardOutputOn& operator=(const StandardOutputOn&) = delete;

 private:
  int saved_;
};

// Both ends of a pipe (the reader non-blocking, the pipe one page long).
struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    reader = fds[0];
    writer = fds[1];
    fcntl(reader, F_SETFL, O_NONBLOCK);
    fcntl(writer, F_SETPIPE_SZ, 4096);
  }
  ~Pipe() {
    if (reader >= 0) close(reader);
    close(writer);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int reader = -1;
  int writer = -1;
};

TEST(StandardOutputPortTest, APipeGetsTheRunsInOrderAndDrainsOnceItsReaderHasReadThem) {
  Pipe pipe;
  const std::string job = Stream(3000);
  std::string taken;
  PortAnswer unread_drain;
  PortAnswer read_drain;
  std::string received;
  {
    StandardOutputOn out(pipe.writer);
    StandardOutputPort port(kShortTimeOut);
    taken = PrintRunsPatiently(port, job);
    unread_drain = port.PortDrain();
    received = ReadAvailable(pipe.reader);
    read_drain = port.PortDrain();
  }
  EXPECT_EQ(taken, job);
  EXPECT_EQ(unread_drain, kStatusTimedOut);
  EXPECT_TRUE(SameStream(received, job));
  EXPECT_EQ(read_drain, 0x90);
}

// A reader that stops: the run takes what the pipe holds, then the byte
// after it is refused within the time-out, and taken once the reader reads.
TEST(StandardOutputPortTest, AFullPipeTakesWhatFitsThenRefusesUntilItsReaderReads) {
  Pipe pipe;
  const std::string job = Stream(20000);
  std::string first;
  PortPrinted refused;
  std::chrono::steady_clock::duration refusing_took{};
  std::string reason;
  std::string rest;
  std::string received;
  {
    StandardOutputOn out(pipe.writer);
    StandardOutputPort port(kShortTimeOut);
    first = PrintRunsPatiently(port, job, 1);
    const auto start = std::chrono::steady_clock::now();
    refused = port.PortPrintBytes({reinterpret_cast<const std::uint8_t*>(job.data()) + first.size(), 1});
    refusing_took = std::chrono::steady_clock::now() - start;
    reason = refused.answer.reason;
    // The reader reads again, a pipe's worth at a time.
    while (first.size() + rest.size() < job.size()) {
      const std::string read = ReadAvailable(pipe.reader);
      received += read;
      const std::string more = PrintRunsPatiently(port, job.substr(first.size() + rest.size()), 1);
      if (more.empty() && read.empty()) break;
      rest += more;
    }
    received += ReadAvailable(pipe.reader);
  }
  EXPECT_GT(first.size(), 0u);
  EXPECT_LT(first.size(), job.size());
  EXPECT_EQ(refused.taken, 0u);
  EXPECT_EQ(refused.answer, kStatusTimedOut);
  EXPECT_LT(refusing_took, kGenerousBound);
  EXPECT_EQ(reason, "standard output: the program reading it is not reading");
  EXPECT_TRUE(SameStream(first + rest, job.substr(0, first.size() + rest.size())));
  EXPECT_TRUE(SameStream(received, first + rest));
}

TEST(StandardOutputPortTest, AReaderThatHasEndedRefusesEveryByteAndRaisesNoSignal) {
  Pipe pipe;
  close(pipe.reader);
  pipe.reader = -1;
  PortAnswer status;
  PortAnswer printed;
  std::string reason;
  {
    StandardOutputOn out(pipe.writer);
    StandardOutputPort port(kShortTimeOut);
    // Without the hold on SIGPIPE the test would end here.
    printed = port.PortPrintByte('x');
    status = port.PortStatus();
    reason = status.reason;
  }
  EXPECT_EQ(printed, kStatusIoError);
  EXPECT_EQ(status, kStatusIoError);
  EXPECT_EQ(reason, "standard output: the program reading it has ended");
}

TEST(StandardOutputPortTest, ASocketAndAFileAreWrittenAsTheyTakeIt) {
  const std::string job = Stream(5000);
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  TempFolder folder;
  const std::string capture = (folder.path() / "labels.prn").string();
  const int file = open(capture.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  std::string to_socket;
  std::string to_file;
  PortAnswer socket_drain;
  PortAnswer file_drain;
  {
    StandardOutputOn out(ends[0]);
    StandardOutputPort port(kShortTimeOut);
    to_socket = PrintRunsPatiently(port, job);
    socket_drain = port.PortDrain();
  }
  {
    StandardOutputOn out(file);
    StandardOutputPort port(kShortTimeOut);
    to_file = PrintRunsPatiently(port, job);
    file_drain = port.PortDrain();
  }
  close(file);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  EXPECT_EQ(to_socket, job);
  EXPECT_TRUE(SameStream(ReadAvailable(ends[1]), job));
  EXPECT_EQ(to_file, job);
  EXPECT_EQ(file_drain, 0x90);
  EXPECT_TRUE(SameStream(ReadFile(capture), job));
  // What a socket's reader has read is not known; it drained as far as the
  // port can tell.
  EXPECT_EQ(socket_drain, 0x90);
  close(ends[0]);
  close(ends[1]);
}

TEST(StandardOutputPortTest, ATerminalIsRefusedWithWhatToDoInstead) {
  int controller = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  PortAnswer status;
  PortAnswer printed;
  std::string reason;
  {
    StandardOutputOn out(terminal);
    StandardOutputPort port(kShortTimeOut);
    status = port.PortStatus();
    printed = port.PortPrintByte('x');
    reason = printed.reason;
  }
  EXPECT_FALSE(Ready(status));
  EXPECT_FALSE(Taken(printed));
  EXPECT_EQ(reason, "standard output: is a terminal; send it to a file or a program");
  fcntl(controller, F_SETFL, O_NONBLOCK);
  EXPECT_EQ(ReadAvailable(controller), "");
  close(terminal);
  close(controller);
}

TEST(StandardOutputPortTest, WatchEndsTheWaitForAReaderThatStopped) {
  Pipe pipe;
  {
    StandardOutputOn out(pipe.writer);
    StandardOutputPort filling(kShortTimeOut);
    ASSERT_GT(PrintRunsPatiently(filling, Stream(20000), 1).size(), 0u);
    StandardOutputPort port(20s);
    ExpectWatchEndsTheWait(port, [&] { return port.PortPrintByte('x'); });
  }
}

}  // namespace
}  // namespace sw
