#pragma once
// A network printer or print server taking raw jobs over TCP
// (socket://HOST[:PORT]).
//
// - Ready while a connection is open or can be made within the time-out. A
//   host name is looked up in the background (see HostLookup).
// - Before every byte the connection is looked at for a close or a reset by
//   the printer (print servers drop idle connections, and a printer may end
//   a job in the middle), so that no byte is handed to a connection known to
//   be gone. One that breaks under a byte refuses it. SIGPIPE is never raised.
// - A byte counts as delivered only once the printer's side has acknowledged
//   it (the send queue, SIOCOUTQ, is empty): PortDrain waits for that. When
//   a connection breaks, or is closed before it drained, the bytes the
//   printer never acknowledged are kept and sent again, first, on the next
//   connection; the broken one is reset so that it cannot deliver them too.
// - At the end of a job (PortEndJob) the port half-closes the connection and
//   waits for the printer's end of stream: a printer that has read
//   everything closes its side cleanly. One that resets the connection, at
//   the end of a job or in the middle of one, may have dropped bytes its
//   stack had acknowledged and it never read; which they were cannot be
//   told, so everything it acknowledged on that connection is in doubt
//   (PortTakeBytesInDoubt), as it is when the port gives the end of a job
//   up unconfirmed. Bytes a printer read but its mechanism never printed
//   cannot be known to any raw-TCP client.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "printer_port/host_lookup.h"
#include "printer_port/printer_target.h"
#include "printer_port/transport_port.h"

namespace sw {

class SocketPrinterPort : public TransportPort, public PrinterJobPort {
 public:
  SocketPrinterPort(const SocketTarget& target, std::chrono::milliseconds time_out);
  ~SocketPrinterPort() override;
  SocketPrinterPort(const SocketPrinterPort&) = delete;
  SocketPrinterPort& operator=(const SocketPrinterPort&) = delete;

  void PortClose() override;
  PrinterJobPort* Jobs() override { return this; }
  // Half-closes the connection and waits for the printer's end of stream.
  PortAnswer PortEndJob() override { return Answer(EndJob()); }
  std::uint64_t PortTakeBytesInDoubt() override;
  std::uint64_t PortBytesAfterDoubt() const override { return after_doubt_; }
  // Sends the question on the connection and reads the printer's answer.
  std::optional<std::string> PortAsk(std::string_view question,
                                     const std::function<std::size_t(std::string_view)>& answer_length,
                                     std::chrono::milliseconds within) override;

 private:
  std::uint8_t ReadStatus() override;
  std::uint8_t EndJob();
  bool IsOpen() const override { return fd_ >= 0; }
  // Connects when there is no connection, or the printer closed it.
  std::uint8_t Reach(PortWait& wait) override;
  ssize_t WriteOnce(const std::uint8_t* bytes, std::size_t count) override;
  bool WaitForRoom(PortWait& wait) override;
  std::uint8_t NoRoom() override;
  std::uint8_t WriteFailed(int error) override;
  bool Queues() const override { return true; }
  // What the printer has not acknowledged (SIOCOUTQ); everything when the
  // kernel cannot say.
  std::size_t QueuedBytes() const override;
  // The printer closed the connection.
  std::uint8_t DrainEnded() override;
  // Resets the connection: what it held unacknowledged never arrives.
  void DropQueued() override;
  std::string_view NotDraining() const override;

  // 0 with a connection open, else the status of a port that is not ready.
  std::uint8_t Connect(PortWait& wait);
  // True when the printer has closed or reset the connection; reads and
  // drops whatever the printer sent.
  bool PrinterClosed();
  // Ends the connection; what the printer never acknowledged becomes owed.
  void Disconnect();
  // The connection is found closed by the printer: delivered when the
  // printer had acknowledged everything, refused otherwise.
  std::uint8_t PrinterLeft();

  std::string host_;
  HostLookup lookup_;
  int fd_ = -1;
  // Where in the stream of taken bytes this connection began (its first
  // byte may be an owed one).
  std::uint64_t connection_from_ = 0;
  // The printer reset the connection without ending its stream first.
  bool reset_ = false;
  // The end of the job was said (SHUT_WR), and the printer answered it.
  bool half_closed_ = false;
  bool end_confirmed_ = false;
  // The first byte in doubt and the end of those in doubt (what the printer
  // acknowledged), until they are said; then how many came after them.
  std::optional<std::uint64_t> doubt_from_;
  std::uint64_t doubt_until_ = 0;
  std::uint64_t after_doubt_ = 0;
};

}  // namespace sw
