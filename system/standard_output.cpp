/*
 * Hands text to write(2) until the descriptor has taken all of it, going on after partial writes
 * and interrupted calls.
 */
#include "system/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sw {

std::string WriteStandardOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      std::string reason = written < 0 ? std::strerror(errno) : "nothing written";
      // Lowers a leading ASCII capital: "No space left on device" becomes "no space left on
      // device".
      if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
      return reason;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace sw
