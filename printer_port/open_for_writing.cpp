/*
 * Opens a path and fills info from the descriptor itself, so both describe the same file.
 */
#include "printer_port/open_for_writing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sw {

int OpenForWriting(const std::string& path, int flags, struct stat& info) {
  int fd = -1;
  do {
    fd = open(path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0) {
    // close may overwrite errno, so fstat's error is kept for the caller.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace sw
