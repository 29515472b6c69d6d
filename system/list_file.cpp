#include "system/list_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "system/outside_text.h"

namespace sw {
namespace {

// A read takes at most this much at a time, so that a list only a little
// over its limit is not read far past it.
constexpr std::size_t kReadChunk = 64 * 1024;
// A UTF-8 byte order mark a list may start with.
constexpr std::size_t kByteOrderMarkSize = 3;

// The reason of an errno as a message tail: "no such file or directory".
std::string Reason(int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

// Why a file of this type is not read as a list; empty for the two that are.
std::string RefusedType(mode_t mode, int fd) {
  if (S_ISREG(mode) || S_ISFIFO(mode)) return {};
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISSOCK(mode)) return "is a socket, not a file or a pipe";
  if (fd >= 0 && isatty(fd) == 1) return "is a terminal; give a FILE or pipe the list in";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file or a pipe";
  return "is not a file or a pipe";
}

// The fault a stop signal leaves, for ReadListFile to tell from the others.
constexpr std::string_view kStopped = "stopped";

// Reads `fd` to its end, or until more than `limit` bytes have come.
// Returns the fault, empty when the whole stream is in `bytes`.
std::string ReadBounded(int fd, std::size_t limit, std::string& bytes, const std::function<bool()>& stop) {
  for (;;) {
    if (stop && stop()) return std::string(kStopped);
    const std::size_t room = limit - std::min(limit, bytes.size()) + 1;
    const std::size_t want = std::min(kReadChunk, room);
    const std::size_t old_size = bytes.size();
    bytes.resize(old_size + want);
    const ssize_t got = read(fd, bytes.data() + old_size, want);
    bytes.resize(old_size + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A standard input left non-blocking by whoever started the program.
        pollfd wait{fd, POLLIN, 0};
        (void)poll(&wait, 1, -1);
        continue;
      }
      return Reason(errno);
    }
    if (bytes.size() > limit) return {};
  }
}

ListFile Refuse(ListFile file, std::string_view reason) {
  file.bytes.clear();
  if (reason == kStopped) {
    file.stopped = true;
    return file;
  }
  file.error = file.name + ": " + std::string(reason);
  return file;
}

std::string TooLarge(std::size_t limit, std::size_t max_labels) {
  return "more than " + std::to_string(limit) + " bytes, too large for a list of at most " +
         std::to_string(max_labels) + " labels";
}

// Reads an open list whose type has been checked.
ListFile ReadOpened(ListFile file, int fd, const struct stat& info, std::size_t max_labels,
                    const std::function<bool()>& stop, std::size_t bytes_per_label) {
  const std::size_t limit = ListByteLimit(max_labels, bytes_per_label);
  if (S_ISREG(info.st_mode)) {
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return Refuse(file, TooLarge(limit, max_labels));
    file.bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  const std::string fault = ReadBounded(fd, limit, file.bytes, stop);
  if (!fault.empty()) return Refuse(file, fault);
  if (file.bytes.size() > limit) return Refuse(file, TooLarge(limit, max_labels));
  return file;
}

}  // namespace

std::size_t ListByteLimit(std::size_t max_labels, std::size_t bytes_per_label) {
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() - kByteOrderMarkSize;
  if (bytes_per_label == 0 || max_labels > kMost / bytes_per_label) return kMost;
  return max_labels * bytes_per_label + kByteOrderMarkSize;
}

ListFile ReadListFile(std::string_view path, std::size_t max_labels, int standard_input,
                      const std::function<bool()>& stop_requested, std::size_t bytes_per_label) {
  ListFile file;
  struct stat info {};
  if (path == "-") {
    file.name = "standard input";
    if (fstat(standard_input, &info) != 0) return Refuse(file, Reason(errno));
    const std::string refused = RefusedType(info.st_mode, standard_input);
    if (!refused.empty()) return Refuse(file, refused);
    return ReadOpened(file, standard_input, info, max_labels, stop_requested, bytes_per_label);
  }

  file.name = ShowText(path);
  const std::string path_text(path);
  if (path_text.find('\0') != std::string::npos) return Refuse(file, Reason(ENOENT));
  // The type is looked at before the file is opened: opening a device can
  // block (a modem line) or move it (a tape), and a list is never one.
  if (stat(path_text.c_str(), &info) != 0) return Refuse(file, Reason(errno));
  std::string refused = RefusedType(info.st_mode, -1);
  if (!refused.empty()) return Refuse(file, refused);

  // A FIFO is opened as readers open one, waiting for its writer; anything
  // else without waiting, in case the path was replaced by a device since.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (S_ISFIFO(info.st_mode) ? 0 : O_NONBLOCK);
  int fd = -1;
  do {
    if (stop_requested && stop_requested()) return Refuse(file, kStopped);
    fd = open(path_text.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Refuse(file, Reason(errno));

  const mode_t looked_at = info.st_mode & S_IFMT;
  if (fstat(fd, &info) != 0) {
    refused = Reason(errno);
  } else if ((info.st_mode & S_IFMT) != looked_at) {
    refused = RefusedType(info.st_mode, fd);
    if (refused.empty()) refused = "changed while it was being opened";
  }
  if (refused.empty()) file = ReadOpened(file, fd, info, max_labels, stop_requested, bytes_per_label);
  close(fd);
  return refused.empty() ? file : Refuse(file, refused);
}

}  // namespace sw
