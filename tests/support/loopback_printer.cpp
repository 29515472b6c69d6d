/*
 * Plays a network printer on loopback, driven step by step by the test without a thread of its
 * own. One socket holds the port for the object's whole life, while a second one listens on it and
 * can be closed and opened again. One connection is kept at a time: Receive and ReceiveToEnd
 * accept one if there is none, while UnreadOnceSettled, SenderEnded, Close and Reset need it to be
 * there.
 */
#include "loopback_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace sw::test {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// A TCP socket bound to the loopback address and `port` (0: any free one),
// which other sockets may share while it does not listen.
int BoundSocket(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  // Has to come before bind, and on both sockets that share the port, or the second bind would
  // fail.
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
  // Bound but never listening: after StopListening the port stays reserved while connections to it
  // are refused, and Listen can take it up again.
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

// Gives up the earlier connection, then waits up to 10 seconds for the next. While not listening,
// listen_fd_ is -1, which poll ignores, so the call waits out its time and returns false.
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
    // Short waits bring the loop back to its deadline even when nothing arrives.
    if (poll(&entry, 1, 100) <= 0) continue;
    char chunk[4096];
    // Never takes more than was asked for; the rest stays in the socket for a later call. For a
    // count of 5000, a full first read of 4096 leaves at most 904 for the next.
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
    // After an error or a time-out the connection stays in client_, and what has arrived is still
    // returned.
    if (n < 0) break;
    if (n == 0) {
      // As a printer does at the end of a job: its end of the stream
      // answers the sender's.
      Close();
      break;
    }
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

std::size_t LoopbackPrinter::UnreadOnceSettled() {
  // No count equals -1, so the first look always starts the run at zero. Ten more equal looks, 10
  // ms apart, then count as settled; a change starts the run again. FIONREAD only counts the
  // bytes, so the buffer stays as full as the sender made it.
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

bool LoopbackPrinter::SenderEnded() {
  const auto end = Clock::now() + 2s;
  while (Clock::now() < end) {
    tcp_info info{};
    socklen_t size = sizeof info;
    // In CLOSE_WAIT the sender's end of stream has arrived and this side is still open. Asking the
    // kernel shows this even while unread bytes are queued ahead of the end, where recv would have
    // to take them first.
    if (getsockopt(client_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_state == TCP_CLOSE_WAIT)
      return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

void LoopbackPrinter::Reset() {
  // Lingering for zero seconds makes close send a reset in place of the normal end of stream.
  const linger reset{1, 0};
  setsockopt(client_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  Close();
}

}  // namespace sw::test
