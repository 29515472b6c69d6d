/*
 * Reads a file into a fixed stack buffer, keeps its first line without trailing blanks, and
 * returns either the secret or an error naming the path, never both.
 */
#include "system/secret_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
  // One byte beyond the limit tells a file that just fits from one that is too long: 4096 bytes
  // pass, 4097 do not, even when the first line is short.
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
  // Without a newline, find gives npos and the whole text stays.
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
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
