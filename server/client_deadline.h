#pragma once
// The deadline of a client's request: its head and body must be in
// within a set time of the connection's start (or of the end of its
// request before), however slowly the bytes trickle in, or the connection
// is shut. A client sending a header line every few seconds would
// otherwise hold its connection for good.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace sw {

class ClientDeadlines {
 public:
  explicit ClientDeadlines(std::chrono::milliseconds allowed);
  ~ClientDeadlines();
  ClientDeadlines(const ClientDeadlines&) = delete;
  ClientDeadlines& operator=(const ClientDeadlines&) = delete;

  // A connection on socket `fd` opened, known by `key` until it closes:
  // its first request is due within the time allowed.
  void Opened(const void* key, int fd);
  // Its request is in whole: no deadline while it is answered.
  void Received(const void* key);
  // Its request was answered: the next one on it is due within the time allowed.
  void Answered(const void* key);
  // Closed; the socket is no longer this watch's to shut.
  void Closed(const void* key);

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int fd = -1;
    bool armed = true;
    Clock::time_point due;
  };
  void Watch();

  const std::chrono::milliseconds allowed_;
  mutable std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;                             // under mutex_
  std::map<const void*, Connection> connections_;     // under mutex_
  std::thread thread_;
};

}  // namespace sw
