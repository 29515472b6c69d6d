/*
 * Opens a pseudo-terminal and runs a thread that reads its master side into a VtermScreen. The
 * thread and the test share the screen, the byte count, the time of the last output and ended_,
 * all under mutex_, and each change wakes the waiting calls through changed_. Keys go straight to
 * the master side without that lock. PtySession first forks the command on a new terminal, then
 * hands the master side to the same reader, and collects the command's status in WaitExit or its
 * destructor.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "environment.h"

namespace sw::test {
namespace {

winsize SizeOf(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

// One write may take only part of the bytes, so it goes on with the rest. An interrupted write is
// repeated; after any other error the remaining bytes are dropped.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The modes a fresh pseudo-terminal starts with: cooked, echoing.
termios FreshModes() {
  int master = -1;
  int slave = -1;
  termios modes{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  tcgetattr(slave, &modes);
  close(slave);
  close(master);
  return modes;
}

std::vector<std::string> Environment(const PtySession::Options& options) {
  EnvironmentChanges changes = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"},
                                {"LC_ALL", "C.UTF-8"},      {"LINES", std::nullopt},
                                {"COLUMNS", std::nullopt},  {"NO_COLOR", std::nullopt}};
  // Applied last, so a test's own values replace the defaults above.
  for (const auto& [name, value] : options.environment) changes[name] = value;
  return EnvironmentWith(changes);
}

}  // namespace

PtyTerminal::PtyTerminal(int rows, int columns) : screen_(rows, columns) {
  winsize size = SizeOf(rows, columns);
  if (openpty(&master_fd_, &slave_fd_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  StartReader();
}

PtyTerminal::PtyTerminal(int rows, int columns, int master_fd)
    : master_fd_(master_fd), screen_(rows, columns) {
  StartReader();
}

PtyTerminal::~PtyTerminal() {
  StopReader();
  if (slave_fd_ >= 0) close(slave_fd_);
  if (master_fd_ >= 0) close(master_fd_);
}

void PtyTerminal::StartReader() {
  if (pipe2(wake_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Commands started later must not inherit the master side, or the terminal would stay open after
  // this object closed it.
  fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
  // The handler takes no lock, so it can run while ReadLoop holds mutex_ to feed the screen.
  screen_.SetReplyHandler([this](std::string_view reply) { WriteAll(master_fd_, reply); });
  last_output_ = std::chrono::steady_clock::now();
  reader_ = std::thread([this] { ReadLoop(); });
}

void PtyTerminal::StopReader() {
  // Makes a second call, or one before the reader was started, do nothing.
  if (!reader_.joinable()) return;
  const char stop = 'x';
  WriteAll(wake_pipe_[1], std::string_view(&stop, 1));
  // The thread polls the pipe and the master side, so it must be over before either is closed.
  reader_.join();
  close(wake_pipe_[0]);
  close(wake_pipe_[1]);
}

void PtyTerminal::ReadLoop() {
  char buffer[16384];
  for (;;) {
    pollfd fds[2] = {{master_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A stop request leaves without setting ended_, which stands for the end of the terminal's
    // output.
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    // Read without the lock, so a test can look at the screen meanwhile. On Linux the read fails
    // once the last slave descriptor is closed.
    const ssize_t n = read(master_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    std::lock_guard lock(mutex_);
    if (n <= 0) break;  // the slave side is closed: nothing more will come
    screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    bytes_received_ += static_cast<std::size_t>(n);
    last_output_ = std::chrono::steady_clock::now();
    changed_.notify_all();
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

void PtyTerminal::Send(std::string_view bytes) { WriteAll(master_fd_, bytes); }

std::string PtyTerminal::PressKeypad(std::string_view keys) {
  std::string sent;
  {
    std::lock_guard lock(mutex_);
    for (const char key : keys) sent += screen_.KeypadKey(key);
  }
  // Sent after the lock is released: a write may block until the program reads, and the reader
  // needs the lock to go on taking the program's output.
  Send(sent);
  return sent;
}

void PtyTerminal::Resize(int rows, int columns) {
  {
    std::lock_guard lock(mutex_);
    screen_.Resize(rows, columns);
  }
  winsize size = SizeOf(rows, columns);
  // This call raises SIGWINCH, so the screen above must already have its new size when the program
  // redraws.
  ioctl(master_fd_, TIOCSWINSZ, &size);
}

// `done` runs with mutex_ held, so it must use the screen it is given; calling Text or Cell of
// this terminal from it would lock the mutex twice.
bool PtyTerminal::WaitFor(const std::function<bool(const VtermScreen&)>& done,
                          std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before ended_, so that a program's last output still counts after it has closed the
    // terminal.
    if (done(screen_)) return true;
    if (ended_) return false;
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return done(screen_);
  }
}

bool PtyTerminal::WaitForText(int column, int row, std::string_view text, std::chrono::milliseconds timeout) {
  const std::string wanted(text);
  return WaitFor(
      [&](const VtermScreen& screen) {
        // The length asked for is in characters, not bytes: an é is two bytes in UTF-8 but one
        // character.
        return screen.Text(column, row, static_cast<int>(Utf8Length(wanted))) == wanted;
      },
      timeout);
}

void PtyTerminal::WaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + timeout;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    // Output from before the call does not count as quiet time. With a quiet of 50 ms and the last
    // output 30 ms after the call, the wait ends at 80 ms.
    const auto since = std::max(start, last_output_);
    if (now - since >= quiet || now >= deadline || ended_) return;
    changed_.wait_until(lock, std::min(deadline, since + quiet));
  }
}

bool PtyTerminal::WaitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return ended_; });
}

TerminalCell PtyTerminal::Cell(int column, int row) const {
  std::lock_guard lock(mutex_);
  return screen_.Cell(column, row);
}

std::string PtyTerminal::Text(int column, int row, int length) const {
  std::lock_guard lock(mutex_);
  return screen_.Text(column, row, length);
}

std::string PtyTerminal::Dump() const {
  std::lock_guard lock(mutex_);
  return screen_.Dump();
}

std::size_t PtyTerminal::BytesReceived() const {
  std::lock_guard lock(mutex_);
  return bytes_received_;
}

termios PtyTerminal::Modes() const {
  termios modes{};
  tcgetattr(master_fd_, &modes);
  return modes;
}

PtySession::Spawned PtySession::Spawn(const std::vector<std::string>& argv, const Options& options) {
  const std::vector<std::string> environment = Environment(options);
  // Built before the fork: the test process has other threads, and after a fork the child should
  // do little more than call execve, since another thread may have held the allocator's lock.
  std::vector<char*> args = ExecArray(argv);
  std::vector<char*> env = ExecArray(environment);

  Spawned spawned{-1, -1, FreshModes()};
  winsize size = SizeOf(options.rows, options.columns);
  // The child gets the slave side as its controlling terminal and standard streams. The parent
  // keeps only the master, so the reader sees the end when the child's side closes.
  spawned.pid = forkpty(&spawned.master_fd, nullptr, &spawned.modes, &size);
  if (spawned.pid < 0) throw std::runtime_error("forkpty failed");
  if (spawned.pid == 0) {
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  return spawned;
}

// The terminal's base needs the descriptor and this class the pid, both from one Spawn, so a
// second constructor takes the result apart.
PtySession::PtySession(const std::vector<std::string>& argv, const Options& options)
    : PtySession(Spawn(argv, options), options) {}

PtySession::PtySession(const Spawned& spawned, const Options& options)
    : PtyTerminal(options.rows, options.columns, spawned.master_fd),
      pid_(spawned.pid),
      modes_at_start_(spawned.modes) {}

PtySession::~PtySession() {
  // An empty status_ means that nobody has collected the child yet. The base destructor stops the
  // reader afterwards.
  if (!status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

void PtySession::Signal(int signal_number) { kill(pid_, signal_number); }

std::optional<int> PtySession::WaitExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Kept, because a child can be waited for only once; later calls return this value.
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
  // Lets the reader take the last output. The wait is limited because another process may still
  // hold the slave side open, and the status is returned either way.
  WaitForEnd(2000ms);
  return status_;
}

std::string DescribeModeDifference(const termios& expected, const termios& actual) {
  std::string out;
  auto compare = [&](const char* name, unsigned long want, unsigned long have) {
    if (want == have) return;
    char line[128];
    // Flags are printed in octal with a leading 0: 8 against 0 in c_lflag gives "c_lflag: expected
    // 010, got 0".
    std::snprintf(line, sizeof line, "%s: expected %#lo, got %#lo\n", name, want, have);
    out += line;
  };
  compare("c_iflag", expected.c_iflag, actual.c_iflag);
  compare("c_oflag", expected.c_oflag, actual.c_oflag);
  compare("c_cflag", expected.c_cflag, actual.c_cflag);
  compare("c_lflag", expected.c_lflag, actual.c_lflag);
  compare("VMIN", expected.c_cc[VMIN], actual.c_cc[VMIN]);
  compare("VTIME", expected.c_cc[VTIME], actual.c_cc[VTIME]);
  return out;
}

}  // namespace sw::test
