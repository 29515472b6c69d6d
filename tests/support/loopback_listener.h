#pragma once
// The listening end the loopback test printers share: a socket on the
// loopback interface at a free port, and a thread serving one connection
// after another until the listener is destroyed. What a printer makes of
// the bytes, and what it answers, is the printer's own.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace sw::test {

struct LoopbackHandlers {
  // Takes a chunk the connection sent; returns the bytes to answer at once.
  std::function<std::string(const char* bytes, std::size_t size)> take;
  // Asked about every 10 ms while a connection is open and after every
  // chunk: the answers that are due by now (none when not set).
  std::function<std::string()> due;
  // Told when a connection ends (nothing when not set).
  std::function<void()> ended;
};

class LoopbackListener {
 public:
  // Starts serving at once. An owner declares its listener after all the
  // members the handlers touch, so it stops serving before they go.
  explicit LoopbackListener(LoopbackHandlers handlers);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::uint16_t port() const { return port_; }
  std::string Value() const;  // socket://127.0.0.1:PORT

 private:
  void Serve();

  LoopbackHandlers handlers_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sw::test
