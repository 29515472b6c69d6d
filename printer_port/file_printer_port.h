#pragma once
// A capture file or a FIFO: any path outside /dev without a scheme.
//
// - Capture file: appended to, created (0644) when missing, ready while it
//   can be written; a deleted one is made again at the next status query.
//   Its bytes are delivered once written: PortDrain answers at once.
// - FIFO: a stream, not ready while nobody reads it, a full one waited for
//   until the time-out. PortDrain waits until the reader has read all
//   (FIONREAD on the pipe is 0). A reader that leaves with bytes unread
//   leaves them in the pipe for the next reader while the port holds its end
//   open, so the port keeps it open then and waits for one. Closed with
//   bytes unread and no reader (the pipe goes with the last descriptor), or
//   finding the FIFO made anew, the port writes them again, first, when it
//   next opens the FIFO. A reader still holding unread bytes when the port
//   closes keeps them.
//   SIGPIPE is never raised.
// - A capture file given up inside a label is cut back to the end of its
//   last whole label (PortTakeBack); a FIFO's bytes are the reader's.
// - Anything else reached through such a path is written as a plain stream.

#include <chrono>
#include <cstdint>
#include <string>

#include "printer_port/printer_target.h"
#include "printer_port/transport_port.h"

namespace sw {

class FilePrinterPort : public TransportPort {
 public:
  FilePrinterPort(const CaptureFileTarget& target, std::chrono::milliseconds time_out);
  ~FilePrinterPort() override;
  FilePrinterPort(const FilePrinterPort&) = delete;
  FilePrinterPort& operator=(const FilePrinterPort&) = delete;

  void PortClose() override;
  bool PortTakeBack(std::uint64_t bytes) override;

 private:
  std::uint8_t ReadStatus() override;
  bool IsOpen() const override { return fd_ >= 0; }
  std::uint8_t Reach(PortWait& wait) override;
  ssize_t WriteOnce(const std::uint8_t* bytes, std::size_t count) override;
  bool WaitForRoom(PortWait& wait) override;
  std::uint8_t NoRoom() override;
  std::uint8_t WriteFailed(int error) override;
  bool MayBreakPipe() const override { return fifo_; }
  bool Queues() const override { return fifo_; }
  bool ReaderHolds() const override { return fifo_ && !ReaderGone(); }
  // Closes the pipe: without a reader, what it holds goes with it.
  void DropQueued() override { Close(); }
  // Bytes in the pipe that its reader has not read yet.
  std::size_t QueuedBytes() const override;
  // The reader left with bytes unread.
  std::uint8_t DrainEnded() override;
  std::string_view NotDraining() const override;

  // 0 with the path open, else the status of a port that is not ready.
  std::uint8_t Open();
  bool ReaderGone() const;
  // False when the path no longer names the pipe the port holds (a reader
  // removed the FIFO and made it anew): the port then closes its pipe, and
  // what was left unread in it is written, first, to the new one.
  bool PipeStillAtPath() const;
  std::uint8_t NoReader();
  void Close();

  std::string path_;
  int fd_ = -1;
  bool fifo_ = false;
};

}  // namespace sw
