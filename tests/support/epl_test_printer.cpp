#include "epl_test_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace sw::test {

EplTestPrinter::EplTestPrinter() {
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

EplTestPrinter::~EplTestPrinter() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

std::string EplTestPrinter::Value() const { return "socket://127.0.0.1:" + std::to_string(port_); }

void EplTestPrinter::SetStatus(const EplTestStatus& status) {
  const std::lock_guard lock(mutex_);
  status_ = status;
}

std::vector<std::string> EplTestPrinter::Printed() const {
  const std::lock_guard lock(mutex_);
  return printed_;
}

std::string EplTestPrinter::Received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

bool EplTestPrinter::WaitForLabels(std::size_t count, int seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (Printed().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string EplTestPrinter::Take(const char* bytes, std::size_t size) {
  const std::lock_guard lock(mutex_);
  std::string answers;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    received_ += c;
    if (c != '\n') {
      line_ += c;
      continue;
    }
    if (line_ == "^ee") {
      ++queries_;
      // 00 no error, 07 paper or ribbon out, 11 head open.
      if (!status_.paused) answers += status_.paper_out ? "07\r\n" : status_.head_open ? "11\r\n" : "00\r\n";
    } else if (line_ == "N") {
      form_ = "N\n";
    } else if (line_ == "P1") {
      printed_.push_back(form_ + "P1\n");
      form_.clear();
    } else if (!form_.empty()) {
      form_ += line_ + "\n";
    }
    line_.clear();
  }
  return answers;
}

void EplTestPrinter::Serve() {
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
    const std::string answers = Take(chunk, static_cast<std::size_t>(n));
    if (!answers.empty()) (void)!send(client, answers.data(), answers.size(), MSG_NOSIGNAL);
  }
  if (client >= 0) close(client);
}

}  // namespace sw::test
