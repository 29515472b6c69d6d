/*
 * Runs a small single-threaded server: the constructor binds and starts the thread, and Serve
 * alternates between waiting for a connection and reading from the one it has. The handlers are
 * called on that thread, so state they share with the test needs its own locking.
 */
#include "loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace sw::test {
namespace {

void SendAll(int client, const std::string& bytes) {
  // MSG_NOSIGNAL keeps a peer that has gone from ending the test process with SIGPIPE; a failed
  // send is ignored.
  if (!bytes.empty()) (void)!send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

}  // namespace

LoopbackListener::LoopbackListener(LoopbackHandlers handlers) : handlers_(std::move(handlers)) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in `address` is still 0, so the kernel picks a free one, which getsockname reads back
  // below. On failure no thread starts and the port stays 0.
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_fd_, 4) != 0) {
    close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  socklen_t size = sizeof address;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackListener::~LoopbackListener() {
  stop_ = true;
  // Joined before the socket is closed, since Serve may still be polling it.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

std::string LoopbackListener::Value() const { return "socket://127.0.0.1:" + std::to_string(port_); }

void LoopbackListener::Serve() {
  int client = -1;
  while (!stop_) {
    if (client >= 0 && handlers_.due) SendAll(client, handlers_.due());
    // While a client is open the listening socket is not polled, so a further connection waits in
    // the backlog.
    pollfd entry{client >= 0 ? client : listen_fd_, POLLIN, 0};
    // The 10 ms limit lets an idle loop notice stop_ and ask for due answers.
    if (poll(&entry, 1, 10) <= 0) continue;
    if (client < 0) {
      client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      continue;
    }
    char chunk[4096];
    const ssize_t n = recv(client, chunk, sizeof chunk, 0);
    // 0 is the peer's orderly close, a negative result an error; both end the connection.
    if (n <= 0) {
      close(client);
      client = -1;
      if (handlers_.ended) handlers_.ended();
      continue;
    }
    SendAll(client, handlers_.take(chunk, static_cast<std::size_t>(n)));
    if (handlers_.due) SendAll(client, handlers_.due());
  }
  if (client >= 0) close(client);
}

}  // namespace sw::test
