#include "printer_port/port_reason.h"

#include <cerrno>
#include <cstring>

namespace sw {

namespace {

struct ErrorWording {
  int error;
  std::string_view words;
};

// The errors a printer target meets, said the way a user would say them.
constexpr ErrorWording kErrorWords[] = {
    {EACCES, "permission denied"},
    {EPERM, "not permitted"},
    {ENOENT, "does not exist"},
    {ENOTDIR, "a part of the path is not a folder"},
    {EISDIR, "is a folder"},
    {ENODEV, "no such device"},
    {ENXIO, "no such device"},
    {EBUSY, "in use by another program"},
    {EROFS, "read-only file system"},
    {ENOSPC, "disk full"},
    {EDQUOT, "disk quota exceeded"},
    {EFBIG, "file too large"},
    {EIO, "I/O error"},
    {EPIPE, "connection closed by the printer"},
    {ECONNRESET, "connection closed by the printer"},
    {ECONNREFUSED, "connection refused"},
    {ECONNABORTED, "connection closed by the printer"},
    {ETIMEDOUT, "no answer from the printer"},
    {EHOSTUNREACH, "host unreachable"},
    {EHOSTDOWN, "host is down"},
    {ENETUNREACH, "network unreachable"},
    {ENETDOWN, "network is down"},
    {EADDRNOTAVAIL, "address not available here"},
    {EAFNOSUPPORT, "address family not supported here"},
    {EMFILE, "too many open files"},
    {ENFILE, "too many open files"},
    {ENOMEM, "out of memory"},
    {ELOOP, "too many symbolic links"},
    {ENAMETOOLONG, "name too long"},
};

}  // namespace

std::string PortReasonText(std::string_view target, std::string_view what) {
  std::string text(target);
  text += ": ";
  text += what;
  // The target comes from the setting: a control character in it must not
  // move the cursor or start an escape sequence on the screen or on
  // standard error.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

std::string ErrorWords(int error) {
  for (const ErrorWording& w : kErrorWords) {
    if (w.error == error) return std::string(w.words);
  }
  // An error no printer target is expected to meet: the system's own words.
  std::string words = std::strerror(error);
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z')
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
}

}  // namespace sw
