#include "jobs/label_list.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "jobs/outside_text.h"
#include "label/code39.h"

namespace sw {
namespace {

constexpr std::string_view kByteOrderMark{"\xEF\xBB\xBF"};
// A read takes at most this much at a time, so that a list only a little
// over its limit is not read far past it.
constexpr std::size_t kReadChunk = 64 * 1024;

// "byte 0xE9", for a byte that starts no UTF-8 character.
std::string ByteText(char byte) {
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
  return text;
}

constexpr std::string_view kNotUtf8 = " is not valid UTF-8";

std::string AtLine(std::string_view list_name, std::size_t line, std::size_t column, std::string_view what) {
  std::string message(list_name);
  message += ':' + std::to_string(line) + ':' + std::to_string(column) + ": ";
  message += what;
  return message;
}

// Checks one non-empty line and gives its text in capitals; on a fault
// `column` is where it is and the result says what it is.
std::string ReadLine(std::string_view line, std::string& text, std::size_t& column) {
  column = 0;
  while (!line.empty()) {
    ++column;
    if (column > kMaxLabelText) {
      return "the text is longer than the " + std::to_string(kMaxLabelText) + " characters a label holds";
    }
    const Utf8Char c = DecodeUtf8(line);
    if (!c.valid) return ByteText(line[0]) + std::string(kNotUtf8);
    // Small letters become capitals, as the entry field makes them.
    const char32_t capital =
        c.code_point >= 'a' && c.code_point <= 'z' ? c.code_point - ('a' - 'A') : c.code_point;
    if (capital > 127 || !IsCode39DataChar(static_cast<std::uint8_t>(capital))) {
      return ShowCharacter(c.code_point) + " cannot be printed in a Code 39 barcode";
    }
    text += static_cast<char>(capital);
    line.remove_prefix(c.length);
  }
  return {};
}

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

// Reads `fd` to its end, or until more than `limit` bytes have come.
// Returns the fault, empty when the whole stream is in `bytes`.
std::string ReadBounded(int fd, std::size_t limit, std::string& bytes) {
  for (;;) {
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
  file.error = file.name + ": " + std::string(reason);
  return file;
}

std::string TooLarge(std::size_t limit, std::size_t max_labels) {
  return "more than " + std::to_string(limit) + " bytes, too large for a list of at most " +
         std::to_string(max_labels) + " labels";
}

// Reads an open list whose type has been checked.
ListFile ReadOpened(ListFile file, int fd, const struct stat& info, std::size_t max_labels) {
  const std::size_t limit = ListByteLimit(max_labels);
  if (S_ISREG(info.st_mode)) {
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return Refuse(file, TooLarge(limit, max_labels));
    file.bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  const std::string fault = ReadBounded(fd, limit, file.bytes);
  if (!fault.empty()) return Refuse(file, fault);
  if (file.bytes.size() > limit) return Refuse(file, TooLarge(limit, max_labels));
  return file;
}

}  // namespace

LabelListResult ReadLabelList(std::string_view bytes, std::string_view list_name, std::size_t max_labels) {
  LabelListResult result;
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::size_t line_number = 0;
  while (!bytes.empty()) {
    ++line_number;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;

    if (result.texts.size() == max_labels) {
      return {{},
              AtLine(list_name, line_number, 1,
                     "more than " + std::to_string(max_labels) + " labels in one list")};
    }
    std::string text;
    std::size_t column = 0;
    const std::string fault = ReadLine(line, text, column);
    if (!fault.empty()) return {{}, AtLine(list_name, line_number, column, fault)};
    result.texts.push_back(std::move(text));
  }
  if (result.texts.empty()) result.error = std::string(list_name) + ": the list holds no labels";
  return result;
}

std::string CheckLabelName(std::string_view name) {
  std::size_t position = 0;
  while (!name.empty()) {
    ++position;
    if (position > kMaxLabelName) {
      return "a label name holds at most " + std::to_string(kMaxLabelName) + " characters";
    }
    const Utf8Char c = DecodeUtf8(name);
    const std::string where = " (character " + std::to_string(position) + " of the name)";
    if (!c.valid) return ByteText(name[0]) + where + std::string(kNotUtf8);
    if (c.code_point < ' ' || c.code_point > '~') {
      return ShowCharacter(c.code_point) + where +
             " cannot be printed in a label name, which takes the characters from space to '~'";
    }
    name.remove_prefix(c.length);
  }
  return {};
}

std::size_t ListByteLimit(std::size_t max_labels) {
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() - kByteOrderMark.size();
  if (max_labels > kMost / kListBytesPerLabel) return kMost;
  return max_labels * kListBytesPerLabel + kByteOrderMark.size();
}

ListFile ReadListFile(std::string_view path, std::size_t max_labels, int standard_input) {
  ListFile file;
  struct stat info {};
  if (path == "-") {
    file.name = "standard input";
    if (fstat(standard_input, &info) != 0) return Refuse(file, Reason(errno));
    const std::string refused = RefusedType(info.st_mode, standard_input);
    if (!refused.empty()) return Refuse(file, refused);
    return ReadOpened(file, standard_input, info, max_labels);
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
  if (refused.empty()) file = ReadOpened(file, fd, info, max_labels);
  close(fd);
  return refused.empty() ? file : Refuse(file, refused);
}

}  // namespace sw
