#pragma once
// The program's standard output as the printer, for a command run that
// hands its stream on ("--printer -", "| lp -o raw"). The descriptor is the
// program's own and is never closed here.
//
// - A pipe: written as the reader takes it, a full one waited for until the
//   time-out; PortDrain waits until the reader has read all. A reader that
//   has gone away refuses every byte. SIGPIPE is never raised.
// - A file: written at once. A terminal is refused: label bytes are no
//   text to show.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "printer_port/broken_pipe_held.h"
#include "printer_port/transport_port.h"

namespace sw {

class StandardOutputPort : public TransportPort {
 public:
  explicit StandardOutputPort(std::chrono::milliseconds time_out);
  ~StandardOutputPort() override;
  StandardOutputPort(const StandardOutputPort&) = delete;
  StandardOutputPort& operator=(const StandardOutputPort&) = delete;

  void PortClose() override {}

 private:
  std::uint8_t ReadStatus() override;
  bool IsOpen() const override { return true; }
  std::uint8_t Reach(PortWait& wait) override;
  ssize_t WriteOnce(const std::uint8_t* bytes, std::size_t count) override;
  bool WaitForRoom(PortWait& wait) override;
  std::uint8_t NoRoom() override;
  std::uint8_t WriteFailed(int error) override;

  bool Queues() const override { return pipe_; }
  // The program reading the pipe may still read what it holds.
  bool ReaderHolds() const override { return pipe_ && !ReaderGone(); }
  std::size_t QueuedBytes() const override;
  std::uint8_t DrainEnded() override;
  std::string_view NotDraining() const override;

  bool ReaderGone() const;

  bool pipe_ = false;  // a pipe or a socket: the kernel queues what is written
  bool socket_ = false;
  // A non-blocking description of the pipe of the port's own, or -1.
  int own_ = -1;
  std::optional<BrokenPipeHeld> pipe_held_;
  bool looked_ = false;
};

}  // namespace sw
