/*
 * Turns a host and port into socket addresses, sleeping only in slices of the caller's wait. A
 * numeric address is answered directly; a name goes to glibc's asynchronous resolver. A request
 * that outlasts the wait is kept, and the next call to Addresses resumes it instead of starting
 * another. The destructor cancels it or gives it a bounded time to finish.
 */
#include "printer_port/host_lookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "printer_port/port_reason.h"

namespace sw {

namespace {

timespec SliceOf(std::chrono::milliseconds slice) {
  // 1500 ms becomes 1 s and 500,000,000 ns; tv_nsec must stay below one second.
  return timespec{static_cast<time_t>(slice.count() / 1000),
                  static_cast<long>(slice.count() % 1000) * 1000000L};
}

}  // namespace

std::string LookupWords(int error) {
  switch (error) {
    case EAI_NONAME: return "name not found";
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return "name has no address";
    case EAI_AGAIN: return "name server not answering (is the network up?)";
    case EAI_FAIL: return "name lookup failed";
    // The cause is in errno, so this must be called before anything else changes it.
    case EAI_SYSTEM: return ErrorWords(errno);
    default: break;
  }
  std::string words = gai_strerror(error);
  // Lower case, to match the phrases above.
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z')
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
}

// Owns everything the resolver reads, since a request still running when
// the program ends is left to it.
struct HostLookup::Request {
  Request(std::string host_name, std::string service_name)
      : host(std::move(host_name)), service(std::move(service_name)) {
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    // These pointers lead into this object, so it must not move while the resolver runs; that is
    // why it cannot be copied and lives on the heap.
    request.ar_name = host.c_str();
    request.ar_service = service.c_str();
    request.ar_request = &hints;
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  std::string host;
  std::string service;
  addrinfo hints{};
  gaicb request{};
};

HostLookup::HostLookup(std::string host, std::uint16_t port, std::chrono::milliseconds time_out)
    : host_(std::move(host)), service_(std::to_string(port)), time_out_(time_out) {}

HostLookup::~HostLookup() {
  if (!running_) return;
  // The resolver writes into the request until it has finished with it.
  if (gai_cancel(&running_->request) == EAI_NOTCANCELED) {
    const gaicb* const waiting[] = {&running_->request};
    const auto end = std::chrono::steady_clock::now() + time_out_;
    while (gai_error(&running_->request) == EAI_INPROGRESS && std::chrono::steady_clock::now() < end) {
      const timespec slice = SliceOf(kWaitSlice);
      gai_suspend(waiting, 1, &slice);
    }
    if (gai_error(&running_->request) == EAI_INPROGRESS) {
      // Still running: the program is ending, and the request stays with
      // the resolver.
      static_cast<void>(running_.release());
      return;
    }
  }
  // A lookup that finished uncollected still has its address list, which Request does not free.
  if (running_->request.ar_result != nullptr) freeaddrinfo(running_->request.ar_result);
}

::addrinfo* HostLookup::Addresses(PortWait& wait, int& error) {
  error = 0;
  if (!running_) {
    // An address needs no resolver.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_.c_str(), service_.c_str(), &hints, &found) == 0) return found;
    running_ = std::make_unique<Request>(host_, service_);
    gaicb* requests[] = {&running_->request};
    if (const int started = getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr); started != 0) {
      running_.reset();
      error = started;
      return nullptr;
    }
  }
  for (;;) {
    const int state = gai_error(&running_->request);
    if (state != EAI_INPROGRESS) {
      // Taken out before the request is destroyed; the caller then owns the list and frees it with
      // freeaddrinfo.
      addrinfo* const result = running_->request.ar_result;
      running_.reset();
      if (state == 0 && result != nullptr) return result;
      if (result != nullptr) freeaddrinfo(result);
      error = state == 0 ? EAI_NONAME : state;
      return nullptr;
    }
    const gaicb* const waiting[] = {&running_->request};
    const timespec slice = SliceOf(wait.Slice());
    gai_suspend(waiting, 1, &slice);
    // The state is looked at again before giving up, so an answer that came during the last slice
    // is still used. On EAI_INPROGRESS, running_ stays set for the next call.
    if (gai_error(&running_->request) == EAI_INPROGRESS && !wait.GoOn()) {
      error = EAI_INPROGRESS;
      return nullptr;
    }
  }
}

}  // namespace sw
