#include "server/client_deadline.h"

#include <sys/socket.h>

namespace sw {
namespace {

// How often the deadlines are looked at: a late client is shut at most
// this much after its time.
constexpr std::chrono::milliseconds kLook{200};

}  // namespace

ClientDeadlines::ClientDeadlines(std::chrono::milliseconds allowed)
    : allowed_(allowed), thread_([this] { Watch(); }) {}

ClientDeadlines::~ClientDeadlines() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  thread_.join();
}

void ClientDeadlines::Opened(const void* key, int fd) {
  std::lock_guard lock(mutex_);
  connections_[key] = {fd, true, Clock::now() + allowed_};
}

void ClientDeadlines::Received(const void* key) {
  std::lock_guard lock(mutex_);
  if (const auto found = connections_.find(key); found != connections_.end()) found->second.armed = false;
}

void ClientDeadlines::Answered(const void* key) {
  std::lock_guard lock(mutex_);
  if (const auto found = connections_.find(key); found != connections_.end()) {
    found->second.armed = true;
    found->second.due = Clock::now() + allowed_;
  }
}

void ClientDeadlines::Closed(const void* key) {
  // Under the lock, so the socket is never shut once its number may be
  // another connection's.
  std::lock_guard lock(mutex_);
  connections_.erase(key);
}

void ClientDeadlines::Watch() {
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, kLook, [this] { return stopping_; })) {
    const Clock::time_point now = Clock::now();
    for (auto& [key, connection] : connections_) {
      if (!connection.armed || connection.due > now) continue;
      // Shut, not closed: the HTTP side reads the end of the stream and
      // closes the connection itself.
      ::shutdown(connection.fd, SHUT_RDWR);
      connection.armed = false;
    }
  }
}

}  // namespace sw
