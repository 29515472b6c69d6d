#pragma once
// What the server's tests share: a directory of the test's own, files read
// whole, and the command line's bytes for the same labels.

#include <filesystem>
#include <string>
#include <vector>

#include "environment.h"

namespace sw::test {

class TestDirectory {
 public:
  TestDirectory();
  ~TestDirectory();
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& bytes);

// What `stripewright ARGUMENTS` prints into a capture file, run now.
std::string CommandLineBytes(const std::vector<std::string>& arguments, const std::string& input = {},
                             const EnvironmentChanges& environment = {});

}  // namespace sw::test
