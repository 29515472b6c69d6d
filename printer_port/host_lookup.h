#pragma once
// The addresses of a network printer. An address is read at once; a host
// name is looked up in the background, since a resolver can take longer
// than one port call may wait: a lookup still running when a call's wait is
// over goes on, and the next call waits for it again.

#include <cstdint>
#include <memory>
#include <string>

#include "printer_port/port_wait.h"

struct addrinfo;

namespace sw {

// What an EAI_ error of a lookup means, in words for a reason line ("name
// not found").
std::string LookupWords(int error);

class HostLookup {
 public:
  HostLookup(std::string host, std::uint16_t port, std::chrono::milliseconds time_out);
  // Waits at most one time-out for a lookup still running, then leaves it to
  // the resolver.
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  // The printer's addresses (the caller frees them with freeaddrinfo), or
  // null with `error` set: an EAI_ code, or EAI_INPROGRESS when the wait was
  // over before the resolver answered.
  ::addrinfo* Addresses(PortWait& wait, int& error);

 private:
  struct Request;  // a getaddrinfo_a request and what it points to

  std::string host_;
  std::string service_;
  std::chrono::milliseconds time_out_;
  std::unique_ptr<Request> running_;
};

}  // namespace sw
