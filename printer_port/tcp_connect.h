#pragma once
// A TCP connection to the first of a host's addresses that takes one, made
// without blocking so that the wait for it runs in the port's slices.

#include "printer_port/port_wait.h"

struct addrinfo;

namespace sw {

struct TcpConnection {
  int fd = -1;                          // non-blocking, close-on-exec; -1 when none was made
  const ::addrinfo* address = nullptr;  // the address it was made to
  int error = 0;                        // why the last address refused, with none made
  bool timed_out = false;               // the wait was over before an address answered
};

// Tries `addresses` in turn until one takes the connection or the wait is
// over.
TcpConnection ConnectToAny(const ::addrinfo* addresses, PortWait& wait);

}  // namespace sw
