#include "system/ini_file.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sw {
namespace {

// The reader inih pulls the lines from: it hands over one line of the text
// at a time without its leading blanks, so inih never takes an indented
// key for the continuation of the value before it, and it keeps the count
// of lines, which Debian's build of inih does not give the handler.
struct LineFeed {
  std::string_view rest;
  int line = 0;
  IniFile* file = nullptr;
  bool stopped = false;
  // The heading the lines stand under, whole: inih cuts the name it hands
  // the handler at 49 bytes, which would give a longer heading's keys to
  // another section.
  std::string section;
};

void Fail(IniFile& file, int line, std::string message) {
  if (!file.fault.empty()) return;
  file.fault_line = line;
  file.fault = std::move(message);
}

char* NextLine(char* buffer, int size, void* stream) {
  auto& feed = *static_cast<LineFeed*>(stream);
  if (feed.stopped || feed.rest.empty()) return nullptr;
  // A line ends at LF, CR LF or a lone CR (an old Mac export).
  const std::size_t end = feed.rest.find_first_of("\r\n");
  std::string_view line = feed.rest.substr(0, end);
  std::size_t next = end == std::string_view::npos ? feed.rest.size() : end + 1;
  if (end != std::string_view::npos && feed.rest[end] == '\r' && next < feed.rest.size() && feed.rest[next] == '\n')
    ++next;
  feed.rest = feed.rest.substr(next);
  ++feed.line;
  // A byte order mark is read here, not by inih, so that a heading on the
  // first line is seen as one.
  if (feed.line == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  const std::size_t first = line.find_first_not_of(" \t");
  line = first == std::string_view::npos ? std::string_view() : line.substr(first);

  if (line.size() > kMaxIniLine || line.size() + 2 > static_cast<std::size_t>(size)) {
    Fail(*feed.file, feed.line, "the line is longer than " + std::to_string(kMaxIniLine) + " characters");
    feed.stopped = true;
    return nullptr;
  }
  if (line.find('\0') != std::string_view::npos) {
    Fail(*feed.file, feed.line, "the line holds a NUL byte");
    feed.stopped = true;
    return nullptr;
  }
  // inih gives no word of a heading without keys, nor of one given twice in
  // a row; the heading's name is what stands between its brackets.
  if (line.starts_with('[')) {
    const std::size_t close = line.find(']');
    if (close != std::string_view::npos) {
      feed.section = std::string(line.substr(1, close - 1));
      feed.file->sections.push_back({feed.section, feed.line});
    }
  }
  if (!line.empty()) std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\n';
  buffer[line.size() + 1] = '\0';
  return buffer;
}

int TakeEntry(void* user, const char* /*section*/, const char* key, const char* value) {
  auto& feed = *static_cast<LineFeed*>(user);
  feed.file->entries.push_back({feed.section, key, value, feed.line});
  return 1;
}

std::string Reason(int error) {
  std::string reason = std::strerror(error);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

}  // namespace

IniFile ReadIniText(std::string_view text) {
  IniFile file;
  file.found = true;
  LineFeed feed{text, 0, &file, false, {}};
  const int result = ini_parse_stream(NextLine, &feed, TakeEntry, &feed);
  // inih goes on past a line it cannot read and reports the first; a fault
  // of the reader's own stops it, so neither can come after the other.
  if (result > 0) Fail(file, result, "not a [section], a key = value line or a # comment");
  return file;
}

IniFile ReadIniFile(const std::string& path) {
  IniFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    file.found = !(errno == ENOENT || errno == ENOTDIR);
    if (file.found) Fail(file, 0, "cannot be read: " + Reason(errno));
    return file;
  }
  file.found = true;
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) != 0) {
    Fail(file, 0, "cannot be read: " + Reason(errno));
  } else if (S_ISDIR(info.st_mode)) {
    Fail(file, 0, "is a directory");
  } else if (!S_ISREG(info.st_mode)) {
    Fail(file, 0, "is not a regular file");
  } else if (static_cast<std::size_t>(info.st_size) > kMaxIniBytes) {
    Fail(file, 0, "is larger than " + std::to_string(kMaxIniBytes / 1024) + " KiB");
  } else {
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        Fail(file, 0, "cannot be read: " + Reason(errno));
        break;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    text.resize(done);
  }
  ::close(fd);
  if (!file.fault.empty()) return file;
  return ReadIniText(text);
}

}  // namespace sw
