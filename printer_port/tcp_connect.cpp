/*
 * Tries each address in turn with a non-blocking connect and returns the first socket that
 * connects, with one wait shared by them all.
 */
#include "printer_port/tcp_connect.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace sw {

TcpConnection ConnectToAny(const addrinfo* addresses, PortWait& wait) {
  TcpConnection made;
  for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
    const int fd =
        socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) {
      made.error = errno;
      continue;
    }
    int error = connect(fd, address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
    // A connect cut short by a signal carries on in the kernel, so it is waited for like one in
    // progress.
    if (error == EINPROGRESS || error == EINTR) {
      if (wait.ForEvents(fd, POLLOUT) == 0) {
        close(fd);
        made.timed_out = true;
        return made;
      }
      socklen_t size = sizeof error;
      // Writable only means the attempt has ended; SO_ERROR says how, 0 being success.
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
    if (error == 0) {
      made.fd = fd;
      made.address = address;
      made.error = 0;
      return made;
    }
    close(fd);
    made.error = error;
  }
  return made;
}

}  // namespace sw
