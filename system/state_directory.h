#pragma once
// A directory that keeps a program's state across runs: held by one
// process at a time, with files written so that what was written has
// reached the disk when the call returns.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// How a write to the state directory ended.
enum class StateWrite {
  kWritten,  // on the disk, file and directory entry
  kFull,     // no room: the disk or the file size limit is full
  kFailed,   // any other fault
};

class StateDirectory {
 public:
  StateDirectory() = default;
  ~StateDirectory();
  StateDirectory(const StateDirectory&) = delete;
  StateDirectory& operator=(const StateDirectory&) = delete;

  // Makes `path` (and its parents, mode 0700) when missing and takes its
  // lock. Empty when the directory is this process's; otherwise one line
  // saying why not (another process holds it, or it cannot be made).
  std::string Open(const std::string& path);
  const std::string& Path() const { return path_; }

  // Writes `name` whole: a new file (`name` and ".new") is written beside
  // it and renamed over it, and both file and directory are flushed to the
  // disk first.
  StateWrite WriteFile(std::string_view name, std::string_view bytes);
  // Appends to `name` (made when missing) and flushes it to the disk.
  StateWrite Append(std::string_view name, std::string_view bytes);
  // Writes `bytes` over the start of `name` (made when missing) and
  // flushes it to the disk: for a small record of one size (a counter),
  // which a single write of less than a disk sector replaces whole, at the
  // cost of one flush rather than WriteFile's two.
  StateWrite Overwrite(std::string_view name, std::string_view bytes);
  // The whole file; false when it cannot be read.
  bool ReadFile(std::string_view name, std::string& bytes) const;
  // The whole of a file this process may trust: a regular file (no link)
  // that belongs to the user it runs as. Empty when read, otherwise why
  // not ("a directory, not a file", "belongs to user 1001", ...).
  std::string ReadOwnFile(std::string_view name, std::string& bytes) const;
  // Names of the entries (files or not) ending in `suffix`; in
  // `folder` of the directory when one is given.
  std::vector<std::string> List(std::string_view suffix, std::string_view folder = {}) const;
  void Remove(std::string_view name);
  // Moves `name` into `folder` (made, mode 0700, when missing), keeping
  // its name; empty when moved, otherwise why not.
  std::string MoveInto(std::string_view name, std::string_view folder);

 private:
  std::string Full(std::string_view name) const;

  std::string path_;
  int directory_fd_ = -1;
  int lock_fd_ = -1;
};

// Where the state of `program` lives unless told: $XDG_STATE_HOME/program,
// else $HOME/.local/state/program; empty when neither is set.
std::string DefaultStateDirectory(const char* xdg_state_home, const char* home, std::string_view program);

}  // namespace sw
