/*
 * Overwrites the start of one open file with a single pwrite per call, leaving the flush to the
 * kernel.
 */
#include "system/unflushed_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sw {

bool UnflushedRecord::Open(const std::string& path) {
  // Opening again first releases the earlier descriptor, so one object holds at most one.
  Close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return fd_ >= 0;
}

void UnflushedRecord::Put(std::string_view bytes) {
  if (fd_ < 0) return;
  ssize_t written = -1;
  do {
    written = ::pwrite(fd_, bytes.data(), bytes.size(), 0);
  } while (written < 0 && errno == EINTR);
}

void UnflushedRecord::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace sw
