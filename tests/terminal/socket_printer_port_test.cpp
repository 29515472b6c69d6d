// The network port against printers on the loopback interface: ones that
// read, stop reading, close, reset and listen again.

#include "printer_port/socket_printer_port.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "label/zpl_host_status.h"
#include "port_test_helpers.h"
#include "printer_port/status_asking_port.h"
#include "zpl_test_printer.h"

namespace sw {
namespace {

using namespace std::chrono_literals;
using namespace sw::test;

SocketPrinterPort PortOn(const LoopbackPrinter& printer, std::chrono::milliseconds time_out = kShortTimeOut) {
  return SocketPrinterPort(SocketTarget{"127.0.0.1", printer.port()}, time_out);
}

TEST(SocketPrinterPortTest, DeliversInOrderRefusesWhileGoneAndConnectsAgain) {
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port = PortOn(printer);
  EXPECT_EQ(port.PortStatus(), 0x90);
  const std::string bytes = std::string("\x1b\x33\x02\x00\xff", 5) + "AB";
  for (const char c : bytes) ASSERT_EQ(port.PortPrintByte(static_cast<std::uint8_t>(c)), 0x90);
  EXPECT_EQ(printer.Receive(bytes.size()), bytes);
  EXPECT_EQ(port.PortDrain(), (PortAnswer{0x90, ""}));

  // The printer goes away while the port is idle.
  printer.Close();
  printer.StopListening();
  std::this_thread::sleep_for(100ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(port.PortPrintByte('x'), (PortAnswer{kStatusIoError, printer.Value() + ": connection refused"}));
  EXPECT_FALSE(Ready(port.PortStatus()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);

  ASSERT_TRUE(printer.Listen());
  EXPECT_EQ(port.PortPrintByte('y'), 0x90);
  EXPECT_EQ(port.PortPrintByte('z'), 0x90);
  EXPECT_EQ(printer.Receive(2), "yz");  // the refused x was never sent
}

TEST(SocketPrinterPortTest, BrokenConnectionRaisesNoSignalAndIsMadeAgain) {
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port = PortOn(printer);
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  ASSERT_EQ(printer.Receive(1), "a");
  printer.Reset();
  std::this_thread::sleep_for(10ms);

  // Without MSG_NOSIGNAL, SIGPIPE would end the test here. A b handed to
  // the broken connection is sent again on the next one.
  const PortAnswer b_status = port.PortPrintByte('b');
  EXPECT_EQ(port.PortPrintByte('c'), 0x90);
  EXPECT_EQ(printer.Receive(Taken(b_status) ? 2 : 1), Taken(b_status) ? "bc" : "c");
}

TEST(SocketPrinterPortTest, HostNameIsLookedUp) {
  addrinfo* found = nullptr;
  if (getaddrinfo("localhost", nullptr, nullptr, &found) != 0) GTEST_SKIP() << "no localhost";
  freeaddrinfo(found);
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port(SocketTarget{"localhost", printer.port()}, kShortTimeOut);
  EXPECT_EQ(port.PortStatus(), 0x90);
  EXPECT_EQ(port.PortPrintByte('L'), 0x90);
  EXPECT_EQ(printer.Receive(1), "L");
}

// A printer that ends the connection in the middle of a job, having read
// everything, and takes a new one: no byte is handed to the closed one.
TEST(SocketPrinterPortTest, PrinterClosingMidStreamLosesNoByte) {
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port = PortOn(printer);
  const std::string first(100, 'a');
  const std::string second(200, 'b');
  ASSERT_TRUE(PrintPatiently(port, first, 5));
  ASSERT_EQ(printer.Receive(first.size()), first);
  printer.Close();
  std::this_thread::sleep_for(20ms);  // the close has arrived, the port was busy moments ago
  ASSERT_TRUE(PrintPatiently(port, second, 5));
  EXPECT_EQ(printer.Receive(second.size()), second);
}

// A printer that stops reading and then closes: what it never took is not
// counted delivered, and arrives, first, once it listens again. The bytes its
// stack took but it never read (counted here) are what no raw-TCP client can
// know about.
TEST(SocketPrinterPortTest, PrinterThatStopsReadingAndClosesIsNotCountedDelivered) {
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port = PortOn(printer);
  const std::string taken = PrintUntilRefused(port, 20000);
  ASSERT_GT(taken.size(), 8000u);
  ASSERT_TRUE(printer.Accept());

  EXPECT_EQ(port.PortDrain(), (PortAnswer{kStatusTimedOut, printer.Value() + ": printer not taking data"}));
  const std::size_t unread = printer.UnreadOnceSettled();
  ASSERT_LT(unread, taken.size());
  printer.Reset();
  printer.StopListening();
  std::this_thread::sleep_for(20ms);

  EXPECT_EQ(port.PortDrain(), (PortAnswer{kStatusIoError, printer.Value() + ": connection closed by the printer"}));
  EXPECT_EQ(port.PortDrain(), (PortAnswer{kStatusIoError, printer.Value() + ": connection refused"}));

  ASSERT_TRUE(printer.Listen());
  auto received = std::async(std::launch::async, [&] { return printer.ReceiveToEnd(); });
  EXPECT_EQ(DrainPatiently(port), 0x90);
  port.PortClose();
  EXPECT_TRUE(SameStream(received.get(), taken.substr(unread)));
}

// A printer that resets the connection in the middle of a job, with bytes
// unread, and listens again: the two connections together carry the job
// exactly, nothing doubled, nothing missing but what its stack had taken
// and it never read.
TEST(SocketPrinterPortTest, PrinterThatResetsMidStreamAndListensAgainGetsTheRest) {
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port = PortOn(printer);
  const std::string job = Stream(30000);
  constexpr std::size_t kReadBeforeReset = 3000;
  std::promise<void> reset_done;
  std::size_t unread = 0;
  std::string first_connection;
  std::thread server([&] {
    first_connection = printer.Receive(kReadBeforeReset);
    unread = printer.UnreadOnceSettled();
    printer.Reset();
    reset_done.set_value();
  });
  const std::size_t half = job.size() / 2;
  ASSERT_TRUE(PrintPatiently(port, job.substr(0, half)));
  reset_done.get_future().wait();
  server.join();
  auto second_connection = std::async(std::launch::async, [&] { return printer.ReceiveToEnd(); });
  ASSERT_TRUE(PrintPatiently(port, job.substr(half)));
  EXPECT_EQ(DrainPatiently(port), 0x90);
  port.PortClose();

  ASSERT_TRUE(SameStream(first_connection, job.substr(0, kReadBeforeReset)));
  EXPECT_TRUE(SameStream(second_connection.get(), job.substr(kReadBeforeReset + unread)));
}

TEST(SocketPrinterPortTest, PortCloseEndsTheConnection) {
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port = PortOn(printer);
  const int before = OpenDescriptors();
  ASSERT_EQ(port.PortPrintByte('a'), 0x90);
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(port.PortDrain(), 0x90);
  port.PortClose();
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(printer.ReceiveToEnd(), "a");

  const int after_reading = OpenDescriptors();
  EXPECT_EQ(port.PortStatus(), 0x90);  // connects again
  EXPECT_EQ(OpenDescriptors(), after_reading + 1);
}

// A printer whose queue of connections is full: a connection waits.
class UnansweringPrinter {
 public:
  UnansweringPrinter() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 0);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // The one place in the queue is taken.
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~UnansweringPrinter() {
    close(filler_);
    close(fd_);
  }
  UnansweringPrinter(const UnansweringPrinter&) = delete;
  UnansweringPrinter& operator=(const UnansweringPrinter&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  int filler_ = -1;
  std::uint16_t port_ = 0;
};

TEST(SocketPrinterPortTest, ConnectionThatIsNotAnsweredTimesOut) {
  UnansweringPrinter printer;
  SocketPrinterPort port(SocketTarget{"127.0.0.1", printer.port()}, kShortTimeOut);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(port.PortStatus(),
            (PortAnswer{kStatusTimedOut,
                        "socket://127.0.0.1:" + std::to_string(printer.port()) + ": no answer from the printer"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);
}

TEST(SocketPrinterPortTest, WatchEndsTheWaitForAConnectionAndForADrain) {
  UnansweringPrinter unanswering;
  SocketPrinterPort connecting(SocketTarget{"127.0.0.1", unanswering.port()}, 20s);
  ExpectWatchEndsTheWait(connecting, [&] { return connecting.PortStatus(); });

  LoopbackPrinter printer;  // takes the connection, reads nothing
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort draining = PortOn(printer, 20s);
  ASSERT_TRUE(PrintPatiently(draining, Stream(8000), 1));
  ExpectWatchEndsTheWait(draining, [&] { return draining.PortDrain(); });
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// The end of a job, as each kind of printer answers the port's end of the
// stream: one that has read everything closes its side; one that resets
// the connection may have dropped what its stack acknowledged, and so may
// one that never answers; all of the connection is then in doubt.
TEST(SocketPrinterPortTest, TheEndOfAJobIsConfirmedOnlyByThePrintersEndOfStream) {
  const std::string job = Stream(6000);
  {
    LoopbackPrinter printer;
    ASSERT_TRUE(printer.listening());
    SocketPrinterPort port = PortOn(printer);
    ASSERT_EQ(PrintRunsPatiently(port, job), job);
    auto received = std::async(std::launch::async, [&] { return printer.ReceiveToEnd(); });
    EXPECT_EQ(DrainPatiently(port), 0x90);
    EXPECT_EQ(port.PortEndJob(), 0x90);
    EXPECT_EQ(port.PortTakeBytesInDoubt(), 0u);
    EXPECT_TRUE(SameStream(received.get(), job));
  }
  {
    // It resets the connection when the job ends: whether it had read all
    // of it cannot be known.
    LoopbackPrinter printer;
    ASSERT_TRUE(printer.listening());
    SocketPrinterPort port = PortOn(printer);
    ASSERT_EQ(PrintRunsPatiently(port, job), job);
    ASSERT_EQ(printer.Receive(job.size()).size(), job.size());
    ASSERT_EQ(DrainPatiently(port), 0x90);
    std::thread resetting([&] {
      if (printer.SenderEnded()) printer.Reset();
    });
    EXPECT_EQ(port.PortEndJob(),
              (PortAnswer{kStatusIoError, printer.Value() + ": reset by the printer before it confirmed the job"}));
    resetting.join();
    EXPECT_EQ(port.PortTakeBytesInDoubt(), job.size());
    EXPECT_EQ(port.PortTakeBytesInDoubt(), 0u);  // said once
  }
  {
    // It reads the job and never answers its end.
    LoopbackPrinter printer;
    ASSERT_TRUE(printer.listening());
    SocketPrinterPort port = PortOn(printer);
    ASSERT_EQ(PrintRunsPatiently(port, job), job);
    ASSERT_EQ(printer.Receive(job.size()).size(), job.size());
    ASSERT_EQ(DrainPatiently(port), 0x90);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.PortEndJob(),
              (PortAnswer{kStatusTimedOut, printer.Value() + ": the printer has not confirmed the end of the job"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerousBound);
    EXPECT_EQ(port.PortTakeBytesInDoubt(), 0u);  // it may still answer
    port.PortClose();
    EXPECT_EQ(port.PortTakeBytesInDoubt(), job.size());
  }
}

// A reset in the middle of a job puts the connection's bytes in doubt; what
// the printer never acknowledged goes again, first and whole, on the next
// connection, and the connection after it starts with the next job's first
// byte.
TEST(SocketPrinterPortTest, AResetInTheMiddleOfAJobIsInDoubtAndTheNextConnectionsStartWhole) {
  LoopbackPrinter printer;
  ASSERT_TRUE(printer.listening());
  SocketPrinterPort port = PortOn(printer);
  const std::string job = Stream(30000);
  std::size_t unread = 0;
  std::string first_connection;
  std::thread server([&] {
    first_connection = printer.Receive(3000);
    unread = printer.UnreadOnceSettled();
    printer.Reset();
  });
  const std::string taken_before = PrintRunsPatiently(port, job.substr(0, 20000));
  server.join();
  std::this_thread::sleep_for(20ms);
  auto second_connection = std::async(std::launch::async, [&] { return printer.ReceiveToEnd(); });
  const std::string rest = PrintRunsPatiently(port, job.substr(taken_before.size()));
  const std::uint64_t in_doubt = port.PortTakeBytesInDoubt();
  EXPECT_EQ(DrainPatiently(port), 0x90);
  EXPECT_EQ(port.PortEndJob(), 0x90);
  port.PortClose();
  ASSERT_EQ(taken_before + rest, job);
  // Everything from the connection's first byte on.
  EXPECT_EQ(in_doubt, job.size());
  const std::string second = second_connection.get();
  EXPECT_TRUE(SameStream(second, job.substr(3000 + unread)));

  // The next job, on a connection of its own.
  const std::string next_job = std::string("\x1b\x33\x02", 3) + "NEXT";
  auto third_connection = std::async(std::launch::async, [&] { return printer.ReceiveToEnd(); });
  EXPECT_EQ(PrintRunsPatiently(port, next_job), next_job);
  EXPECT_EQ(DrainPatiently(port), 0x90);
  EXPECT_EQ(port.PortEndJob(), 0x90);
  EXPECT_EQ(port.PortTakeBytesInDoubt(), 0u);
  EXPECT_EQ(third_connection.get(), next_job);
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// A thermal printer whose answer comes after the question's wait: the late
// answer is not taken for the next question's. A printer that said paper
// out late, and has paper again, is ready at the next question.
TEST(SocketPrinterPortTest, ALateAnswerIsNotTakenForTheNextQuestion) {
  test::ZplTestPrinter printer;
  const ZplStatusQuestion question;
  StatusAskingPort port(std::make_unique<SocketPrinterPort>(SocketTarget{"127.0.0.1", printer.port()}, 3000ms),
                        question);
  ASSERT_EQ(port.PortStatus(), PortAnswer{});

  printer.SetStatus({.paper_out = true});
  printer.SetAnswerDelay(1500ms);
  EXPECT_EQ(port.PortDrain(), (PortAnswer{kStatusTimedOut,
                                          "the printer does not answer its status question: paper, ribbon or head?",
                                          true}));

  printer.SetStatus({});
  printer.SetAnswerDelay(0ms);
  EXPECT_EQ(port.PortDrain(), PortAnswer{});
  EXPECT_EQ(port.PortDrain(), PortAnswer{});
}

}  // namespace
}  // namespace sw
