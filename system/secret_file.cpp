/*
 * Reads a one-line token from a file, going from open to mode check to bounded read to trimming. A
 * refusal at any of these steps fills only the error, so a caller looks at that first.
 */
#include "system/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "system/outside_text.h"

namespace sw {
namespace {

// A token is a line, not a document.
constexpr std::size_t kMostSecretBytes = 4096;

}  // namespace

SecretFile ReadSecretFile(const std::string& path) {
  SecretFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    file.error = ShowText(path) + ": " + std::strerror(errno);
    return file;
  }
  // A secret others may read is no secret: refused, as ssh refuses a key.
  struct stat status {};
  // Any group or other bit refuses the file before a byte is read: 0640 leaves 040 and fails, 0600
  // leaves nothing.
  if (::fstat(fd, &status) == 0 && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    ::close(fd);
    file.error = ShowText(path) + ": mode " + mode +
                 " lets group or others at the token; make it its owner's alone (chmod 600 " +
                 ShowText(path) + ")";
    return file;
  }
  // The one byte over the limit tells a file of exactly 4096 bytes, which passes, from a longer
  // one.
  char buffer[kMostSecretBytes + 1];
  std::size_t filled = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + filled, sizeof buffer - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
    if (filled == sizeof buffer) break;
  }
  ::close(fd);
  std::string text(buffer, filled);
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
  // Counts what was read, not the first line, so a short token followed by 5000 bytes is refused
  // too.
  if (filled > kMostSecretBytes) {
    file.error = ShowText(path) + ": more than " + std::to_string(kMostSecretBytes) + " bytes; a token is one line";
  } else if (text.empty()) {
    file.error = ShowText(path) + ": holds no token on its first line";
  } else {
    file.secret = std::move(text);
  }
  return file;
}

}  // namespace sw
