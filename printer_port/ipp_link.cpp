#include "printer_port/ipp_link.h"

#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "printer_port/broken_pipe_held.h"
#include "printer_port/port_reason.h"
#include "printer_port/tcp_connect.h"

namespace sw {
namespace {

constexpr std::string_view kConnectionLost = "connection to the scheduler lost";

// libcups ignores SIGPIPE for the whole program the first time it starts;
// the program keeps its own way with it instead (writes hold it back while
// they run), so the setting is put back as it was.
void StartLibcups(const CupsLibrary& cups) {
  static const bool started = [&] {
    struct sigaction before {};
    sigaction(SIGPIPE, nullptr, &before);
    cups.httpInitialize();
    sigaction(SIGPIPE, &before, nullptr);
    // Never a password prompt on the terminal: a queue that asks for one
    // is refused with its reason.
    cups.cupsSetPasswordCB2(
        [](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; },
        nullptr);
    return true;
  }();
  static_cast<void>(started);
}

std::string ConnectWords(const TcpConnection& made) {
  if (made.timed_out) return std::string(kSchedulerNotAnswering);
  if (made.error == ECONNREFUSED) return "scheduler not running (connection refused)";
  return ErrorWords(made.error);
}

}  // namespace

IppLink::IppLink(std::string host, std::uint16_t port, bool encrypted, std::chrono::milliseconds time_out,
                 const char* library)
    : library_(library), host_(std::move(host)), port_(port), encrypted_(encrypted), time_out_(time_out) {}

IppLink::~IppLink() { Close(); }

void IppLink::Close() {
  if (http_ != nullptr) {
    const BrokenPipeHeld held;
    cups_->httpClose(http_);
  }
  http_ = nullptr;
  awaiting_ = false;
}

int IppLink::StillWaiting(http_t*, void* link) {
  PortWait* const wait = static_cast<IppLink*>(link)->wait_;
  return wait != nullptr && wait->GoOn() ? 1 : 0;
}

// Makes a call's wait the one libcups's own waits ask.
class IppLinkWaitScope {
 public:
  IppLinkWaitScope(PortWait*& slot, PortWait& wait) : slot_(slot) { slot_ = &wait; }
  ~IppLinkWaitScope() { slot_ = nullptr; }
  IppLinkWaitScope(const IppLinkWaitScope&) = delete;
  IppLinkWaitScope& operator=(const IppLinkWaitScope&) = delete;

 private:
  PortWait*& slot_;
};

std::string IppLink::Open(PortWait& wait) {
  if (http_ != nullptr) return {};
  if (cups_ == nullptr) {
    const CupsLibraryLoad& load = LoadCupsLibrary(library_);
    if (!load.loaded) return load.missing;
    cups_ = &load.functions;
    StartLibcups(*cups_);
  }
  const IppLinkWaitScope scope(wait_, wait);
  std::string host = host_;
  int port = port_;
  http_encryption_t encryption = encrypted_ ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
  if (host.empty()) {
    // As lp finds its scheduler: CUPS_SERVER, client.conf, else the local one.
    host = cups_->cupsServer();
    port = cups_->ippPort();
    encryption = cups_->cupsEncryption();
  }
  uri_host_ = host.starts_with('/') ? "localhost" : host;
  uri_port_ = port;
  return Connect(wait, host, port, encryption);
}

std::string IppLink::Connect(PortWait& wait, const std::string& host, int port,
                             http_encryption_t encryption) {
  const BrokenPipeHeld held;
  http_t* made = nullptr;
  if (host.starts_with('/')) {
    // The local scheduler's socket answers a connection at once.
    made = cups_->httpConnect2(host.c_str(), port, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1,
                               static_cast<int>(kWaitSlice.count()), nullptr);
    if (made == nullptr) {
      return errno == ENOENT || errno == ECONNREFUSED ? "scheduler not running (no " + host + ")"
                                                      : ErrorWords(errno);
    }
  } else {
    const std::string wanted = host + ":" + std::to_string(port);
    if (!lookup_ || looked_up_ != wanted) {
      lookup_ = std::make_unique<HostLookup>(host, static_cast<std::uint16_t>(port), time_out_);
      looked_up_ = wanted;
    }
    int lookup_error = 0;
    addrinfo* const addresses = lookup_->Addresses(wait, lookup_error);
    if (addresses == nullptr) {
      return host + ": " +
             (lookup_error == EAI_INPROGRESS ? "name lookup not answered" : LookupWords(lookup_error));
    }
    // libcups waits for a connection in steps of a quarter of a second that
    // no watch can cut short, so the server is first reached here, where
    // the wait runs in the port's slices; libcups then connects to the
    // address that answered, at once.
    const TcpConnection probe = ConnectToAny(addresses, wait);
    if (probe.fd < 0) {
      freeaddrinfo(addresses);
      return ConnectWords(probe);
    }
    close(probe.fd);
    http_addrlist_t answered{};
    std::memcpy(&answered.addr, probe.address->ai_addr,
                std::min<std::size_t>(probe.address->ai_addrlen, sizeof answered.addr));
    const int family = probe.address->ai_family;
    freeaddrinfo(addresses);
    made = cups_->httpConnect2(host.c_str(), port, &answered, family, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                               static_cast<int>(std::max(wait.Slice(), kWaitSlice).count()), nullptr);
    if (made == nullptr) return ErrorWords(errno);
  }
  http_ = made;
  cups_->httpSetTimeout(http_, std::chrono::duration<double>(kWaitSlice).count(), StillWaiting, this);
  if (encryption == HTTP_ENCRYPTION_ALWAYS || encryption == HTTP_ENCRYPTION_REQUIRED) {
    // Encrypted once the connection's waits ask the watch.
    if (cups_->httpEncryption(http_, encryption) != 0) {
      const std::string why = std::string("encryption failed: ") + cups_->cupsLastErrorString();
      Close();
      return why;
    }
  }
  return {};
}

IppLink::Outcome IppLink::Broken(Outcome outcome, std::string_view why, std::string& fault) {
  Close();
  fault = why;
  return outcome;
}

IppLink::Outcome IppLink::Exchange(ipp_t& request, const std::string& resource,
                                   std::span<const std::uint8_t> document, PortWait& wait, IppMessage& answer,
                                   std::string& fault) {
  if (http_ == nullptr) return Broken(Outcome::kNotDone, kConnectionLost, fault);
  // Never two requests at once: the earlier one's answer comes first.
  if (awaiting_) {
    fault = kSchedulerNotAnswering;
    return Outcome::kNotDone;
  }
  const IppLinkWaitScope scope(wait_, wait);
  {
    const BrokenPipeHeld held;
    cups_->httpClearFields(http_);
    cups_->httpSetField(http_, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    cups_->httpSetLength(http_, cups_->ippLength(&request) + document.size());
    // No "Expect: 100-continue": libcups would wait a whole second for it
    // without asking the watch.
    cups_->httpSetExpect(http_, HTTP_STATUS_NONE);
    if (cups_->httpPost(http_, resource.c_str()) != 0)
      return Broken(Outcome::kNotDone, kConnectionLost, fault);
    cups_->ippSetState(&request, IPP_STATE_IDLE);
    for (ipp_state_t state = cups_->ippWrite(http_, &request); state != IPP_STATE_DATA;
         state = cups_->ippWrite(http_, &request)) {
      if (state == IPP_STATE_ERROR) return Broken(Outcome::kNotDone, kConnectionLost, fault);
    }
    if (!document.empty() && cups_->httpWrite2(http_, reinterpret_cast<const char*>(document.data()),
                                               document.size()) < static_cast<ssize_t>(document.size())) {
      return Broken(Outcome::kNotDone, wait.GoOn() ? kConnectionLost : kSchedulerNotAnswering, fault);
    }
    if (cups_->httpFlushWrite(http_) < 0) return Broken(Outcome::kNotDone, kConnectionLost, fault);
  }
  awaiting_ = true;
  return AwaitAnswer(wait, answer, fault);
}

IppLink::Outcome IppLink::AwaitAnswer(PortWait& wait, IppMessage& answer, std::string& fault) {
  if (http_ == nullptr || !awaiting_) return Broken(Outcome::kLost, kConnectionLost, fault);
  const IppLinkWaitScope scope(wait_, wait);
  const BrokenPipeHeld held;
  // The answer has begun once the connection has something to read; until
  // then nothing of libcups's reading state changes.
  if (!cups_->httpWait(http_, 0) && wait.ForEvents(cups_->httpGetFd(http_), POLLIN) == 0) {
    fault = kSchedulerNotAnswering;
    return Outcome::kAwaited;
  }
  http_status_t status = HTTP_STATUS_CONTINUE;
  do {
    status = cups_->httpUpdate(http_);
  } while (status == HTTP_STATUS_CONTINUE);
  awaiting_ = false;
  if (status == HTTP_STATUS_ERROR) return Broken(Outcome::kLost, kConnectionLost, fault);
  if (status != HTTP_STATUS_OK) {
    // Refused before the request was looked at.
    const std::string why = status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_FORBIDDEN
                                ? "asks for a password, which this program cannot give"
                                : "scheduler refused the request (HTTP " + std::to_string(status) + ")";
    return Broken(Outcome::kNotDone, why, fault);
  }
  IppMessage message = Owned(cups_->ippNew());
  for (ipp_state_t state = cups_->ippRead(http_, message.get()); state != IPP_STATE_DATA;
       state = cups_->ippRead(http_, message.get())) {
    if (state == IPP_STATE_ERROR) return Broken(Outcome::kLost, kConnectionLost, fault);
  }
  // Whatever follows the message is not the next answer's.
  if (cups_->httpGetState(http_) != HTTP_STATE_WAITING) cups_->httpFlush(http_);
  answer = std::move(message);
  return Outcome::kAnswered;
}

}  // namespace sw
