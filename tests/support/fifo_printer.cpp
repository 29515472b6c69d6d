/*
 * Plays a printer on a FIFO: a thread reads into a string, up to a limit that a test can set and
 * lift. The limit and the received bytes share one mutex, and changed_ announces new bytes to
 * WaitForBytes and a lifted limit to the reader. The reader can be asleep on changed_ or in poll,
 * so the destructor wakes both before it joins.
 */
#include "fifo_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace sw::test {

FifoPrinter::FifoPrinter(std::string path) : path_(std::move(path)) {
  if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_);
  // Opened non-blocking, the read end doesn't wait for a writer to appear.
  read_fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (read_fd_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("open " + path_);
  // The smallest pipe buffer, so that a reader that stops holds the writer up soon.
  fcntl(read_fd_, F_SETPIPE_SZ, 4096);
  reader_ = std::thread([this] { ReadLoop(); });
}

FifoPrinter::~FifoPrinter() {
  // Set before GoOn, so that a paused reader finds it true when the notify wakes it.
  stop_ = true;
  GoOn();
  const char c = 0;
  [[maybe_unused]] const auto n = write(wake_[1], &c, 1);
  reader_.join();
  close(read_fd_);
  close(wake_[0]);
  close(wake_[1]);
  unlink(path_.c_str());
}

void FifoPrinter::PauseAfter(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  pause_after_ = bytes;
}

void FifoPrinter::GoOn() {
  {
    std::lock_guard lock(mutex_);
    // The largest size_t stands for no limit.
    pause_after_ = static_cast<std::size_t>(-1);
  }
  changed_.notify_all();
}

bool FifoPrinter::WaitForBytes(std::size_t bytes, int seconds) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(seconds), [&] { return received_.size() >= bytes; });
}

std::string FifoPrinter::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

void FifoPrinter::ReadLoop() {
  char buffer[512];
  while (!stop_) {
    std::size_t room = sizeof buffer;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || received_.size() < pause_after_; });
      if (stop_) return;
      // Keeps a read from passing the limit: at 900 bytes received and a limit of 1000, room falls
      // from 512 to 100. The wait above ensures the difference is above zero.
      room = std::min(room, pause_after_ - received_.size());
    }
    pollfd fds[2] = {{read_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, 100) <= 0 || (fds[1].revents & POLLIN)) continue;
    const ssize_t n = read(read_fd_, buffer, room);
    if (n > 0) {
      {
        std::lock_guard lock(mutex_);
        received_.append(buffer, static_cast<std::size_t>(n));
      }
      changed_.notify_all();
    } else {
      // No writer at the moment: wait for the program to open it again.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace sw::test
