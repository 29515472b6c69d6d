#pragma once
// A network printer on the loopback interface for tests, which a test can
// make stop reading, reset or close.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sw::test {

// A network printer on the loopback interface, taking one connection after
// another. Its receive buffer is small, so a printer that stops reading holds
// the sender up soon. Its port stays its own while it does not listen (a
// connection is then refused), so no other test can take it meanwhile.
class LoopbackPrinter {
 public:
  LoopbackPrinter();
  ~LoopbackPrinter();
  LoopbackPrinter(const LoopbackPrinter&) = delete;
  LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  std::uint16_t port() const { return port_; }
  std::string Value() const;  // socket://127.0.0.1:PORT

  // Takes connections again (on the same port); false when it cannot.
  bool Listen();
  // Takes no more connections: they are refused.
  void StopListening();
  // Accepts the next connection (waiting up to 10 s); false when none came.
  bool Accept();
  // Up to `count` bytes from the connection, waiting up to 2 s for them.
  std::string Receive(std::size_t count);
  // Everything until the sender closes (or 20 s pass); a sender's end of
  // stream is answered by closing the connection, having read all.
  std::string ReceiveToEnd();
  // Bytes the connection's stack took (acknowledged) but nobody read,
  // once that number has stayed the same for 100 ms.
  std::size_t UnreadOnceSettled();
  // Ends the connection having read all it was sent.
  void Close();
  // Ends it with a reset: what it held unread is lost, and the sender's
  // next send fails.
  void Reset();
  // Waits up to 2 s for the sender's end of stream, reading nothing more:
  // true when it came (what was sent before it stays unread).
  bool SenderEnded();

 private:
  int holder_ = -1;  // bound, never listening: keeps the port
  int listen_fd_ = -1;
  int client_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace sw::test
