/*
 * Accepts connections on a loopback port in one thread and stores the bytes of each as one job.
 * The jobs and the connection count are shared with the test under one mutex, and changed_ wakes a
 * waiting test after either grows. The destructor stops the thread with a byte in the wake pipe,
 * which is never read, so whichever poll comes next sees it.
 */
#include "job_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace sw::test {

JobListener::JobListener() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The zeroed address asks for port 0, so the kernel picks a free one at bind and getsockname
  // tells which.
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listen_fd_, 8) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      pipe2(wake_, O_CLOEXEC) != 0) {
    if (listen_fd_ >= 0) close(listen_fd_);
    // Makes ok() false. No thread has started, so the destructor has only descriptors to close.
    listen_fd_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

JobListener::~JobListener() {
  if (acceptor_.joinable()) {
    const char stop = 0;
    static_cast<void>(write(wake_[1], &stop, 1));
    acceptor_.join();
  }
  for (const int fd : {listen_fd_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::string JobListener::DeviceUri() const { return "socket://127.0.0.1:" + std::to_string(port_); }

void JobListener::AcceptLoop() {
  // One job at a time, as a printer takes them: the spooler never sends two
  // at once to one printer.
  for (;;) {
    pollfd waiting[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(waiting, 2, -1) < 0 && errno != EINTR) return;
    if (waiting[1].revents != 0) return;
    // After an interrupted poll both revents are still zero, and the loop simply polls again.
    if (waiting[0].revents == 0) continue;
    const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    {
      std::lock_guard lock(mutex_);
      // Counted before a byte is read, so during a job Connections is ahead of the number of Jobs.
      ++connections_;
    }
    changed_.notify_all();
    std::string job;
    char chunk[65536];
    bool stopped = false;
    for (;;) {
      pollfd reading[2] = {{client, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (poll(reading, 2, -1) < 0 && errno != EINTR) break;
      if (reading[1].revents != 0) {
        stopped = true;
        break;
      }
      const ssize_t got = read(client, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      job.append(chunk, static_cast<std::size_t>(got));
    }
    close(client);
    // A job interrupted by the destructor is dropped, not stored as if it were whole.
    if (stopped) return;
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
  }
}

bool JobListener::WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so jobs that have already arrived count at once.
  return changed_.wait_for(lock, timeout, [&] { return jobs_.size() >= count; });
}

std::vector<std::string> JobListener::Jobs() {
  std::lock_guard lock(mutex_);
  return jobs_;
}

std::size_t JobListener::Connections() {
  std::lock_guard lock(mutex_);
  return connections_;
}

}  // namespace sw::test
