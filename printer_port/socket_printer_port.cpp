#include "printer_port/socket_printer_port.h"

#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "printer_port/port_reason.h"
#include "printer_port/tcp_connect.h"

namespace sw {

namespace {

constexpr std::string_view kClosedByPrinter = "connection closed by the printer";
constexpr std::string_view kNotTaking = "printer not taking data";
constexpr std::string_view kNoAnswer = "no answer from the printer";

}  // namespace

SocketPrinterPort::SocketPrinterPort(const SocketTarget& target, std::chrono::milliseconds time_out)
    : TransportPort(SocketTargetName(target), time_out),
      host_(target.host),
      lookup_(target.host, target.port, time_out) {}

SocketPrinterPort::~SocketPrinterPort() {
  // The program is ending: the kernel delivers what it still can.
  if (fd_ >= 0) close(fd_);
}

std::uint8_t SocketPrinterPort::PortStatus() {
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  return Answered(kStatusTaken);
}

void SocketPrinterPort::PortClose() { Disconnect(); }

std::string_view SocketPrinterPort::NotDraining() const { return kNotTaking; }

std::uint8_t SocketPrinterPort::DrainEnded() { return PrinterClosed() ? PrinterLeft() : 0; }

std::uint8_t SocketPrinterPort::Reach(PortWait& wait) {
  if (fd_ >= 0 && PrinterClosed()) Disconnect();
  return fd_ >= 0 ? 0 : Connect(wait);
}

std::uint8_t SocketPrinterPort::Connect(PortWait& wait) {
  int lookup_error = 0;
  addrinfo* const addresses = lookup_.Addresses(wait, lookup_error);
  if (addresses == nullptr) {
    if (lookup_error == EAI_INPROGRESS) return RefusedAs(kStatusTimedOut, host_, "name lookup not answered");
    return RefusedAs(kStatusIoError, host_, LookupWords(lookup_error));
  }
  const TcpConnection made = ConnectToAny(addresses, wait);
  freeaddrinfo(addresses);
  fd_ = made.fd;
  if (fd_ >= 0) return 0;
  if (made.timed_out) return Refused(kStatusTimedOut, kNoAnswer);
  return Refused(kStatusIoError, ErrorWords(made.error));
}

bool SocketPrinterPort::PrinterClosed() {
  char discarded[256];
  for (int round = 0; round < 64; ++round) {
    const ssize_t got = recv(fd_, discarded, sizeof discarded, MSG_DONTWAIT);
    if (got > 0) continue;
    if (got == 0) return true;
    if (errno == EINTR) continue;
    return errno != EAGAIN && errno != EWOULDBLOCK;
  }
  return false;
}

std::uint8_t SocketPrinterPort::PrinterLeft() {
  Disconnect();
  // A printer that acknowledged everything before it closed has it all.
  return Ledger().Owed().empty() ? Answered(kStatusTaken) : Refused(kStatusIoError, kClosedByPrinter);
}

void SocketPrinterPort::Disconnect() {
  if (fd_ < 0) return;
  const std::size_t undelivered = QueuedBytes();
  Ledger().StreamLost(undelivered);
  if (undelivered > 0) {
    // Reset, so that the bytes now owed cannot reach the printer over this
    // connection as well as over the next.
    const linger reset{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  close(fd_);
  fd_ = -1;
}

std::size_t SocketPrinterPort::Write(const std::uint8_t* bytes, std::size_t count, PortWait& wait,
                                     std::uint8_t& status) {
  for (;;) {
    const ssize_t sent = send(fd_, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) return static_cast<std::size_t>(sent);
    const int error = sent < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) {
      Disconnect();
      status = Refused(kStatusIoError, ErrorWords(error));
      return 0;
    }
    if (wait.ForEvents(fd_, POLLOUT) == 0) {
      status = Refused(kStatusTimedOut, kNotTaking);
      return 0;
    }
  }
}

std::size_t SocketPrinterPort::QueuedBytes() const {
  int queued = 0;
  if (ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued < 0) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(queued);
}

}  // namespace sw
