#pragma once
// The picture is written under a temporary name in its own folder and
// takes its real name only once it is whole: a run that fails, or that
// Ctrl-C, SIGTERM or SIGHUP ends, leaves no picture cut short, neither
// under the name asked for nor under the temporary one.

#include <string>

namespace sw::preview {

class TemporaryOutput {
 public:
  // A name beside `path` that no other run uses (".NAME.PID.part").
  explicit TemporaryOutput(const std::string& path);
  // Removes the temporary file unless Commit() has given it its name.
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  const std::string& path() const { return temporary_; }
  // Renames the temporary file to the real name; false with `error` set
  // when it cannot.
  bool Commit(std::string& error);

 private:
  std::string final_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace sw::preview
