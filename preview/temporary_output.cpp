#include "preview/temporary_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sw::preview {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file a signal handler removes: a copy the handler can read
// without taking a lock or allocating. One picture is written at a time.
char pending_path[4096] = {};
struct sigaction previous[std::size(kEndingSignals)] = {};

void RemoveAndEnd(int signal_number) {
  if (pending_path[0] != '\0') unlink(pending_path);
  // The signal's own action then ends the program as it would have.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

TemporaryOutput::TemporaryOutput(const std::string& path) : final_(path) {
  const std::filesystem::path target(path);
  temporary_ = (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(getpid()) + ".part")).string();
  if (temporary_.size() < sizeof pending_path) {
    std::memcpy(pending_path, temporary_.c_str(), temporary_.size() + 1);
    struct sigaction action = {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &action, &previous[i]);
  }
}

TemporaryOutput::~TemporaryOutput() {
  if (pending_path[0] != '\0') {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous[i], nullptr);
    pending_path[0] = '\0';
  }
  if (!committed_) std::remove(temporary_.c_str());
}

bool TemporaryOutput::Commit(std::string& error) {
  if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace sw::preview
