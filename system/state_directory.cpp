/*
 * Keeps named files in one locked directory and reports how each write ended. Open makes the path,
 * opens the directory and takes the lock; it has to succeed before anything else is called,
 * because the file operations resolve their names against the descriptor it stores. Writers flush
 * the file first and then, where a name is new or replaced, the directory, and turn errno into a
 * StateWrite. Readers hand back bytes or a reason.
 */
#include "system/state_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sw {
namespace {

// A used-up quota and the file size limit count as full, just as a disk without space does.
StateWrite FaultOf(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? StateWrite::kFull : StateWrite::kFailed;
}

// Writes everything; false (errno set) when the file takes no more.
bool WriteAll(int fd, std::string_view bytes) {
  // A write may take only part of the bytes; the part taken is dropped from the front and the loop
  // goes on with the rest.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string MakeDirectories(const std::string& path) {
  // Makes one parent after another: "/var/lib/x" gives "/var", "/var/lib" and, when no slash is
  // left, the whole path. The search starts at 1 so that a leading slash yields no empty part.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    // EEXIST is the usual case for parents. It also comes when a plain file has the name; for the
    // last part, O_DIRECTORY in Open then refuses it.
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return part + ": " + std::strerror(errno);
    }
    if (slash == std::string::npos) return {};
  }
}

}  // namespace

StateDirectory::~StateDirectory() {
  if (directory_fd_ >= 0) ::close(directory_fd_);
  // Closing this descriptor also gives up the lock, so another process can take the directory.
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

std::string StateDirectory::Open(const std::string& path) {
  path_ = path;
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  if (std::string fault = MakeDirectories(path_); !fault.empty()) return fault;
  directory_fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd_ < 0) return path_ + ": " + std::strerror(errno);
  // The lock file carries no data and stays behind; what counts is the flock held on its open
  // descriptor, which must therefore stay open as long as the object lives.
  lock_fd_ = ::openat(directory_fd_, "lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) return path_ + "/lock: " + std::strerror(errno);
  // The lock goes with the process: a server that was killed leaves none.
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return path_ + ": another server is using this state directory";
    return path_ + "/lock: " + std::strerror(errno);
  }
  return {};
}

std::string StateDirectory::Full(std::string_view name) const { return path_ + "/" + std::string(name); }

StateWrite StateDirectory::WriteFile(std::string_view name, std::string_view bytes) {
  const std::string final_name(name);
  const std::string temporary = final_name + ".new";
  // O_TRUNC clears a temporary file left by a run that ended before its rename.
  const int fd = ::openat(directory_fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return FaultOf(errno);
  // The flush must come before the rename; otherwise a power failure could leave the final name on
  // a file whose bytes never reached the disk.
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved at once, since close may change errno.
  const int error = errno;
  ::close(fd);
  if (!written) {
    ::unlinkat(directory_fd_, temporary.c_str(), 0);
    return FaultOf(error);
  }
  if (::renameat(directory_fd_, temporary.c_str(), directory_fd_, final_name.c_str()) != 0) {
    const int rename_error = errno;
    ::unlinkat(directory_fd_, temporary.c_str(), 0);
    return FaultOf(rename_error);
  }
  // The new name is only on the disk once the directory is.
  if (::fsync(directory_fd_) != 0) return FaultOf(errno);
  return StateWrite::kWritten;
}

StateWrite StateDirectory::Append(std::string_view name, std::string_view bytes) {
  const std::string file_name(name);
  const int fd = ::openat(directory_fd_, file_name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return FaultOf(errno);
  struct stat before {};
  // Size 0 before the write stands for a new file, whose directory entry needs a flush of its own.
  // A file that was there but empty merely costs one flush more.
  const bool created = ::fstat(fd, &before) == 0 && before.st_size == 0;
  const bool written = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written) return FaultOf(error);
  if (created && ::fsync(directory_fd_) != 0) return FaultOf(errno);
  return StateWrite::kWritten;
}

StateWrite StateDirectory::Overwrite(std::string_view name, std::string_view bytes) {
  const std::string file_name(name);
  // Opened without O_TRUNC, so bytes past the new ones stay: "abc" over "12345" leaves "abc45".
  // Records of one name should keep one size.
  const int fd = ::openat(directory_fd_, file_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return FaultOf(errno);
  struct stat before {};
  const bool created = ::fstat(fd, &before) == 0 && before.st_size == 0;
  ssize_t written = -1;
  // One pwrite rather than WriteAll, so the record is never put together from several writes.
  do {
    written = ::pwrite(fd, bytes.data(), bytes.size(), 0);
  } while (written < 0 && errno == EINTR);
  // A write cut short found the disk full.
  if (written >= 0 && written < static_cast<ssize_t>(bytes.size())) errno = ENOSPC;
  // After a short write the && skips fdatasync, so the ENOSPC set above survives and is reported
  // as kFull.
  const bool whole = written == static_cast<ssize_t>(bytes.size()) && ::fdatasync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!whole) return FaultOf(error);
  if (created && ::fsync(directory_fd_) != 0) return FaultOf(errno);
  return StateWrite::kWritten;
}

bool StateDirectory::ReadFile(std::string_view name, std::string& bytes) const {
  const int fd = ::openat(directory_fd_, std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      // Zero is the end of the file; on a read error the result is false and `bytes` may hold a
      // part.
      return n == 0;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string StateDirectory::ReadOwnFile(std::string_view name, std::string& bytes) const {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO. The checks below
  // use the open descriptor, so they judge the very file that is read.
  const int fd =
      ::openat(directory_fd_, std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ELOOP) return "a symbolic link, not a file";
    return std::strerror(errno);
  }
  struct stat status {};
  std::string fault;
  if (::fstat(fd, &status) != 0) {
    fault = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    fault = "a directory, not a file";
  } else if (!S_ISREG(status.st_mode)) {
    fault = "not a regular file";
  } else if (status.st_uid != ::geteuid()) {
    // Another user's file may say anything: it is not this server's.
    fault = "belongs to user " + std::to_string(status.st_uid) + ", not to this server's";
  }
  bytes.clear();
  char buffer[8192];
  while (fault.empty()) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fault = std::strerror(errno);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return fault;
}

std::string StateDirectory::MoveInto(std::string_view name, std::string_view folder) {
  const std::string folder_name(folder);
  if (::mkdirat(directory_fd_, folder_name.c_str(), 0700) != 0 && errno != EEXIST) {
    return folder_name + ": " + std::strerror(errno);
  }
  const std::string from(name);
  const std::string to = folder_name + "/" + from;
  if (::renameat(directory_fd_, from.c_str(), directory_fd_, to.c_str()) != 0) return std::strerror(errno);
  // The move is only on the disk once both directories are.
  const int folder_fd = ::openat(directory_fd_, folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  ::fsync(directory_fd_);
  return {};
}

std::vector<std::string> StateDirectory::List(std::string_view suffix, std::string_view folder) const {
  std::vector<std::string> names;
  // The duplicate lets closedir close its own descriptor and leave directory_fd_ open. Both share
  // one read position, hence the rewind before reading; without it a second listing would start at
  // the end.
  const int fd = folder.empty() ? ::dup(directory_fd_)
                                : ::openat(directory_fd_, std::string(folder).c_str(),
                                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* directory = ::fdopendir(fd);
  if (directory == nullptr) {
    ::close(fd);
    return names;
  }
  ::rewinddir(directory);
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name(entry->d_name);
    // A name that is nothing but the suffix is left out: for ".new", "a.new" is listed and ".new"
    // is not.
    if (name.size() > suffix.size() && name.ends_with(suffix)) names.emplace_back(name);
  }
  ::closedir(directory);
  return names;
}

void StateDirectory::Remove(std::string_view name) { ::unlinkat(directory_fd_, std::string(name).c_str(), 0); }

std::string DefaultStateDirectory(const char* xdg_state_home, const char* home, std::string_view program) {
  // As with every XDG base directory, a relative XDG_STATE_HOME is ignored.
  if (xdg_state_home != nullptr && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/" + std::string(program);
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/" + std::string(program);
  return {};
}

}  // namespace sw
