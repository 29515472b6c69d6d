#include "printer_port/socket_printer_port.h"

#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "printer_port/port_reason.h"
#include "printer_port/tcp_connect.h"

namespace sw {

namespace {

constexpr std::string_view kClosedByPrinter = "connection closed by the printer";
constexpr std::string_view kNotTaking = "printer not taking data";
constexpr std::string_view kNoAnswer = "no answer from the printer";
constexpr std::string_view kResetBeforeEnd = "reset by the printer before it confirmed the job";
constexpr std::string_view kResetInJob = "connection reset by the printer";
constexpr std::string_view kEndNotConfirmed = "the printer has not confirmed the end of the job";

}  // namespace

SocketPrinterPort::SocketPrinterPort(const SocketTarget& target, std::chrono::milliseconds time_out)
    : TransportPort(SocketTargetName(target), time_out),
      host_(target.host),
      lookup_(target.host, target.port, time_out) {}

SocketPrinterPort::~SocketPrinterPort() {
  // The program is ending: the kernel delivers what it still can.
  if (fd_ >= 0) close(fd_);
}

std::uint8_t SocketPrinterPort::ReadStatus() {
  PortWait wait = StartWait();
  if (const std::uint8_t not_ready = Reach(wait)) return not_ready;
  return Answered(kStatusTaken);
}

void SocketPrinterPort::PortClose() { Disconnect(); }

std::uint8_t SocketPrinterPort::EndJob() {
  if (fd_ < 0) return Answered(kStatusTaken);
  // The printer learns that the job is over and answers with the end of its
  // own stream once it has read everything; one that drops what it has not
  // read resets the connection instead.
  if (!half_closed_) {
    if (shutdown(fd_, SHUT_WR) != 0) {
      reset_ = true;
      Disconnect();
      return Refused(kStatusIoError, kResetBeforeEnd);
    }
    half_closed_ = true;
  }
  PortWait wait = StartWait();
  for (;;) {
    char discarded[256];
    const ssize_t got = recv(fd_, discarded, sizeof discarded, MSG_DONTWAIT);
    if (got > 0) continue;
    if (got == 0) {
      end_confirmed_ = true;
      Disconnect();
      return Answered(kStatusTaken);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      reset_ = true;
      Disconnect();
      return Refused(kStatusIoError, kResetBeforeEnd);
    }
    if (wait.ForEvents(fd_, POLLIN) == 0) return Refused(kStatusTimedOut, kEndNotConfirmed);
  }
}

std::uint64_t SocketPrinterPort::PortTakeBytesInDoubt() {
  if (!doubt_from_) return 0;
  const std::uint64_t in_doubt = TakenBytes() - *doubt_from_;
  after_doubt_ = TakenBytes() - std::max(doubt_until_, *doubt_from_);
  doubt_from_.reset();
  return in_doubt;
}

std::string_view SocketPrinterPort::NotDraining() const { return kNotTaking; }

std::optional<std::string> SocketPrinterPort::PortAsk(
    std::string_view question, const std::function<std::size_t(std::string_view)>& answer_length,
    std::chrono::milliseconds within) {
  PortWait wait = StartWait(within);
  // Whatever the printer said before is dropped with a check that it is
  // still there.
  if (Reach(wait) != 0 || HandOwed(wait) != 0) return std::nullopt;
  return Ask(fd_, question, answer_length, wait);
}

std::uint8_t SocketPrinterPort::DrainEnded() { return PrinterClosed() ? PrinterLeft() : 0; }

std::uint8_t SocketPrinterPort::Reach(PortWait& wait) {
  // A connection whose end was said takes no more bytes.
  if (fd_ >= 0 && (half_closed_ || PrinterClosed())) {
    Disconnect();
    // A reset that leaves bytes in doubt is said before a new connection
    // is made, so that the job can decide what that connection gets first.
    if (doubt_from_) return Refused(kStatusIoError, kResetInJob);
  }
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
  if (fd_ >= 0) {
    // This connection carries the stream from the first owed byte on.
    connection_from_ = TakenBytes() - Ledger().Owed().size();
    return 0;
  }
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
    if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
    // A reset without an end of stream before it: the printer dropped
    // whatever it had not read.
    reset_ = true;
    return true;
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
  ForgetQuestions();
  const std::size_t undelivered = QueuedBytes();
  // What the printer acknowledged on this connection it may never have read
  // when it reset the connection, or never confirmed the end of the job:
  // none of it can be told apart, so all of it is in doubt. What it never
  // acknowledged is sent again.
  const std::uint64_t on_connection = TakenBytes() - connection_from_;
  const bool unconfirmed = reset_ || (half_closed_ && !end_confirmed_);
  if (unconfirmed && undelivered < on_connection && !doubt_from_) {
    doubt_from_ = connection_from_;
    doubt_until_ = TakenBytes() - undelivered;
  }
  reset_ = false;
  half_closed_ = false;
  end_confirmed_ = false;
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

void SocketPrinterPort::DropQueued() {
  // Disconnect resets a connection that holds unacknowledged bytes.
  Disconnect();
}

ssize_t SocketPrinterPort::WriteOnce(const std::uint8_t* bytes, std::size_t count) {
  return send(fd_, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool SocketPrinterPort::WaitForRoom(PortWait& wait) { return wait.ForEvents(fd_, POLLOUT) != 0; }

std::uint8_t SocketPrinterPort::NoRoom() { return Refused(kStatusTimedOut, kNotTaking); }

std::uint8_t SocketPrinterPort::WriteFailed(int error) {
  if (error == ECONNRESET) reset_ = true;
  Disconnect();
  return Refused(kStatusIoError, ErrorWords(error));
}

std::size_t SocketPrinterPort::QueuedBytes() const {
  int queued = 0;
  if (ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued < 0) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(queued);
}

}  // namespace sw
