#include "tspl_test_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "label/tspl_status.h"

namespace sw::test {

TsplTestPrinter::TsplTestPrinter() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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

TsplTestPrinter::~TsplTestPrinter() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

std::string TsplTestPrinter::Value() const { return "socket://127.0.0.1:" + std::to_string(port_); }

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

void TsplTestPrinter::Serve() {
  int client = -1;
  while (!stop_) {
    pollfd entry{client >= 0 ? client : listen_fd_, POLLIN, 0};
    if (poll(&entry, 1, 10) <= 0) continue;
    if (client < 0) {
      client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      continue;
    }
    char chunk[4096];
    const ssize_t n = recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) {
      close(client);
      client = -1;
      continue;
    }
    std::string answers;
    {
      const std::lock_guard lock(mutex_);
      received_.append(chunk, static_cast<std::size_t>(n));
      // Each question is answered at once and taken out of what was received.
      for (std::size_t at = received_.find(kTsplStatusQuery); at != std::string::npos;
           at = received_.find(kTsplStatusQuery, at)) {
        received_.erase(at, kTsplStatusQuery.size());
        answers += static_cast<char>(status_);
        ++queries_;
      }
    }
    if (!answers.empty()) (void)!send(client, answers.data(), answers.size(), MSG_NOSIGNAL);
  }
  if (client >= 0) close(client);
}

}  // namespace sw::test
