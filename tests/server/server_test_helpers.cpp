/*
 * Gives each test a scratch directory that lives as long as its object, and runs the real binary
 * to get the bytes a server's output is compared with.
 */
#include "server_test_helpers.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "child_process.h"

namespace sw::test {

namespace fs = std::filesystem;

TestDirectory::TestDirectory() {
  std::string pattern = (fs::temp_directory_path() / "stripewright-server-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, so path_ is set only after it succeeds and
  // otherwise stays empty.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TestDirectory::~TestDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ReadWhole(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string CommandLineBytes(const std::vector<std::string>& arguments, const std::string& input,
                             const EnvironmentChanges& environment) {
  std::vector<std::string> argv{STRIPEWRIGHT_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.insert(argv.end(), {"--printer", "-"});
  EnvironmentChanges changes = environment;
  changes.emplace("STRIPEWRIGHT_PINS", std::nullopt);
  ChildProcess run(argv, {changes, input});
  // The exit status is dropped, so a failed run shows only in the bytes returned.
  run.Wait();
  return run.Output();
}

}  // namespace sw::test
